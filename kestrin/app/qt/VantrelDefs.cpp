#include "VantrelDefs.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QWidget>

#include "VantrelFilter.h"

namespace {

const VantrelChar *Utf16(const QString &text) { return reinterpret_cast<const VantrelChar *>(text.utf16()); }

QString FromUtf16(const VantrelChar *text) {
  return text ? QString::fromUtf16(reinterpret_cast<const char16_t *>(text)) : QString();
}

TVantrelGUID BinaryGUID(const QUuid &uuid) {
  TVantrelGUID guid{uuid.data1, uuid.data2, uuid.data3, {}};
  std::copy(std::begin(uuid.data4), std::end(uuid.data4), guid.Data4);
  return guid;
}

QWidget *OwnerWidget(QObject *owner) { return qobject_cast<QWidget *>(owner); }

// The library beside the program first, then wherever the system finds it.
// Looking beside the program ourselves rather than through the program's
// RUNPATH keeps it found when a preloaded runtime (a sanitizer) wraps dlopen
// and the loader then searches on that runtime's behalf.
void *OpenDialogLibrary() {
  if (QCoreApplication::instance()) {
    const QByteArray besideProgram =
        QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/" VANTREL_LIBRARY_NAME));
    if (void *library = dlopen(besideProgram.constData(), RTLD_NOW | RTLD_LOCAL)) return library;
  }
  return dlopen(VANTREL_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

TVantrelDialog::TVantrelDialog(QObject *owner) : QObject(owner) {
  Results_.FilterIndex = 0;
  LoadDialogLibrary();
}

TVantrelDialog::~TVantrelDialog() {
  ReleasePendingResults();
  UnloadLibrary();
  delete OpenFallback_;
  delete SaveFallback_;
}

void TVantrelDialog::SetFilterIndex(int32_t index) {
  FilterIndex_ = index;
  FilterIndexParam_ = index;
}

void TVantrelDialog::SetDialogGUID(const QString &text) { GUID_ = QUuid::fromString(text); }

QString TVantrelDialog::Path() const {
  const qsizetype delimiter = FileName.lastIndexOf(u'/');
  return delimiter < 0 ? QString() : FileName.left(delimiter + 1);
}

bool TVantrelDialog::LoadDialogLibrary() {
  if (Library_) return true;
  if (void *library = OpenDialogLibrary()) {
    const auto bind = [library](auto &entry, const char *name) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
      return entry != nullptr;
    };
    // All eight or none: a library that lacks any of them is not used.
    // Every one is looked up (no short cut), so each variable is set.
    int bound = 0;
    bound += bind(Vantrel_OpenDialog, "Vantrel_OpenDialog");
    bound += bind(Vantrel_SaveDialog, "Vantrel_SaveDialog");
    bound += bind(Vantrel_FolderDialog, "Vantrel_FolderDialog");
    bound += bind(Vantrel_InitTOpenDialogResults, "Vantrel_InitTOpenDialogResults");
    bound += bind(Vantrel_FreeTOpenDialogResults, "Vantrel_FreeTOpenDialogResults");
    bound += bind(Vantrel_InitTOpenDialogParams, "Vantrel_InitTOpenDialogParams");
    bound += bind(Vantrel_FreeTOpenDialogParams, "Vantrel_FreeTOpenDialogParams");
    bound += bind(Vantrel_SettingsWindow, "Vantrel_SettingsWindow");
    const bool complete = bound == 8;
    Library_ = library;
    if (complete) return true;
    UnloadLibrary();
  }
  // Unbound: the platform's own dialogs stand in, each made once, when it
  // is first shown (a file dialog starts watching the file system at once).
  return false;
}

void TVantrelDialog::UnloadLibrary() {
  if (Library_) dlclose(Library_);
  Library_ = nullptr;
  Vantrel_OpenDialog = nullptr;
  Vantrel_SaveDialog = nullptr;
  Vantrel_FolderDialog = nullptr;
  Vantrel_InitTOpenDialogResults = nullptr;
  Vantrel_FreeTOpenDialogResults = nullptr;
  Vantrel_InitTOpenDialogParams = nullptr;
  Vantrel_FreeTOpenDialogParams = nullptr;
  Vantrel_SettingsWindow = nullptr;
}

bool TVantrelDialog::Execute() {
  Files_.clear();
  Results_.FilterIndex = -1;
  FilterIndex_ = -1;
  if (!Library_ && !LoadDialogLibrary()) return ExecuteFallback();
  return ExecuteLibrary();
}

void TVantrelDialog::TakeChosenName(const QString &name) { FileName = name; }

// A dialog shown without waiting may still use its results record after
// Execute returned; it is released before the record is prepared again, or
// when the component goes.
void TVantrelDialog::ReleasePendingResults() {
  if (ResultsPending_ && Vantrel_FreeTOpenDialogResults) Vantrel_FreeTOpenDialogResults(&Results_);
  ResultsPending_ = false;
}

bool TVantrelDialog::ExecuteLibrary() {
  ReleasePendingResults();
  if (!Vantrel_InitTOpenDialogResults(&Results_, MaxFiles, 0)) return false;
  // The texts live in these copies until the call returns.
  const QString defaultExt = DefaultExt, fileName = FileName, filter = Filter, initialDir = InitialDir,
                title = DialogTitle;
  TOpenDialogParams params{};
  params.DefaultExt = Utf16(defaultExt);
  params.FileName = Utf16(fileName);
  params.Filter = Utf16(filter);
  params.FilterIndex = FilterIndexParam_;
  params.InitialDir = Utf16(initialDir);
  params.Options = Options;
  params.OptionsEx = OptionsEx & 0xFFu;
  params.DialogTitle = Utf16(title);
  params.OwnerWindow = 0;
  params.DialogGUID = BinaryGUID(GUID_);
  params.DialogType = DialogType & 0xFFu;
  params.AllowTIFFLZW = AllowTIFFLZW ? -1 : 0;

  int32_t shown = 0;
  switch (DialogType) {
    case vdtOpenDialog: shown = Vantrel_OpenDialog(params, &Results_); break;
    case vdtSaveDialog: shown = Vantrel_SaveDialog(params, &Results_); break;
    case vdtFolderDialog: shown = Vantrel_FolderDialog(params, &Results_); break;
  }
  if (Options & OptionBit(ofNotModal)) {
    ResultsPending_ = true;
    return shown != 0;
  }

  const bool confirmed = Results_.Confirmed != 0;
  if (confirmed) {
    TakeChosenName(FromUtf16(Results_.Name));
    for (const VantrelChar *file = Results_.Files; file && *file;) {
      const QString text = FromUtf16(file);
      Files_ << text;
      file += text.size() + 1;
    }
    FilterIndex_ = Results_.FilterIndex;
    FileCount_ = static_cast<int>(Files_.size());
    Results_.FileCount = FileCount_;
  }
  Vantrel_FreeTOpenDialogResults(&Results_);
  return confirmed;
}

bool TVantrelDialog::ExecuteFallback() {
  if (DialogType == vdtFolderDialog) return ExecuteFolderFallback();
  QPointer<QFileDialog> &fallback = DialogType == vdtSaveDialog ? SaveFallback_ : OpenFallback_;
  if (!fallback) {
    fallback = new QFileDialog(OwnerWidget(parent()));
    fallback->setAcceptMode(DialogType == vdtSaveDialog ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  }
  QFileDialog *dialog = fallback.data();
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  if (DialogType == vdtOpenDialog)
    dialog->setFileMode((Options & OptionBit(ofAllowMultiSelect)) ? QFileDialog::ExistingFiles
                                                                   : QFileDialog::ExistingFile);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, !(Options & OptionBit(ofOverwritePrompt)));
  dialog->setDefaultSuffix(DefaultExt);
  const QStringList filters = VantrelFilterToNameFilters(Filter);
  dialog->setNameFilters(filters);
  if (FilterIndexParam_ >= 0 && FilterIndexParam_ < filters.size()) dialog->selectNameFilter(filters[FilterIndexParam_]);
  if (!InitialDir.isEmpty()) dialog->setDirectory(InitialDir);
  else if (!Path().isEmpty()) dialog->setDirectory(Path());
  dialog->selectFile(FileName.mid(Path().size()));
  dialog->setWindowTitle(DialogTitle);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return false;
  Files_ = dialog->selectedFiles();
  TakeChosenName(Files_.first());
  FilterIndex_ = static_cast<int32_t>(filters.indexOf(dialog->selectedNameFilter()));
  FileCount_ = static_cast<int>(Files_.size());
  return true;
}

bool TVantrelDialog::ExecuteFolderFallback() {
  // Without the library the folder kind still lets the user choose: Qt's
  // own folder chooser.
  QFileDialog dialog(OwnerWidget(parent()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setWindowTitle(DialogTitle.isEmpty() ? QStringLiteral("Select a folder") : DialogTitle);
  if (!InitialDir.isEmpty()) dialog.setDirectory(InitialDir);
  else if (!Path().isEmpty()) dialog.setDirectory(Path());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  QString folder = dialog.selectedFiles().first();
  if (!folder.endsWith(u'/')) folder += u'/';
  TakeChosenName(folder);
  Files_ = QStringList{folder};
  FilterIndex_ = 0;
  FileCount_ = 1;
  return true;
}
