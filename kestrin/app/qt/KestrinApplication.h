// Program-wide settings of Kestrin: the application's title, where the
// settings file lives, and the texts of the About box.
#pragma once

#include <QString>

class QApplication;
class TFormAbout;

// Sets the application's title ("Kestrin"), which error boxes use as caption.
void InitializeKestrinApplication(QApplication &application);
// The program file's path with its extension replaced by ".ini"; installed,
// kestrin.ini in the user's configuration folder (data_folders.h).
QString DefaultSettingsFile();
// The texts, links, logo and licence of the main window's About box.
void ConfigureAbout(TFormAbout &about);
