// Vantrel.dll as a host sees it: loaded by name, its entry points bound by
// their plain names, the records handed over as vantrel.h lays them out. The
// dialogs are the system's own (Wine's, under Xvfb); a watcher thread finds
// each among this process's windows, reads its caption and answers it as a
// user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dialog_answerer.h"
#include "testing/temp_folder.h"
#include "vantrel.h"

namespace {

struct TLibrary {
  HMODULE Module = LoadLibraryW(L"Vantrel.dll");
  ~TLibrary() {
    if (Module) FreeLibrary(Module);
  }
  template <typename T>
  T Bind(const char *name) const {
    return reinterpret_cast<T>(reinterpret_cast<void *>(GetProcAddress(Module, name)));
  }
};

const VantrelChar *Utf16(const std::wstring &text) { return reinterpret_cast<const VantrelChar *>(text.c_str()); }

std::wstring TextOf(const VantrelChar *text) {
  return text ? std::wstring(reinterpret_cast<const wchar_t *>(text)) : std::wstring();
}

class VantrelDllTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(library.Module, nullptr) << "Vantrel.dll beside the test program"; }

  TLibrary library;
  TVantrelFolderDialog FolderDialog = library.Bind<TVantrelFolderDialog>("Vantrel_FolderDialog");
  TVantrelInitTOpenDialogResults InitResults =
      library.Bind<TVantrelInitTOpenDialogResults>("Vantrel_InitTOpenDialogResults");
  TVantrelFreeTOpenDialogResults FreeResults =
      library.Bind<TVantrelFreeTOpenDialogResults>("Vantrel_FreeTOpenDialogResults");
};

TEST_F(VantrelDllTest, EveryEntryPointIsBoundByItsPlainName) {
  for (const char *name : {"Vantrel_OpenDialog", "Vantrel_SaveDialog", "Vantrel_FolderDialog",
                           "Vantrel_InitTOpenDialogResults", "Vantrel_FreeTOpenDialogResults",
                           "Vantrel_InitTOpenDialogParams", "Vantrel_FreeTOpenDialogParams",
                           "Vantrel_SettingsWindow"})
    EXPECT_NE(GetProcAddress(library.Module, name), nullptr) << name;
  for (const char *decorated : {"_Vantrel_FolderDialog@72", "Vantrel_FolderDialog@72", "_Vantrel_SettingsWindow@0"})
    EXPECT_EQ(GetProcAddress(library.Module, decorated), nullptr) << decorated;
}

TEST_F(VantrelDllTest, ResultsRecordIsPreparedAndReleased) {
  TOpenDialogResults results;
  std::memset(&results, 0xAB, sizeof results);
  ASSERT_NE(InitResults(&results, 10, 0), 0);
  EXPECT_EQ(results.Confirmed, 0);
  EXPECT_EQ(results.Name, nullptr);
  EXPECT_EQ(results.FileCount, 0);
  EXPECT_EQ(results.Files, nullptr);
  EXPECT_EQ(results.FilterIndex, -1);
  EXPECT_EQ(results.LibraryMaxFiles, 10u);
  EXPECT_NE(results.LibraryStorage, nullptr);

  results.FilterIndex = 2;  // as a dialog leaves it
  FreeResults(&results);
  EXPECT_EQ(results.LibraryStorage, nullptr);
  EXPECT_EQ(results.Name, nullptr);
  EXPECT_EQ(results.Files, nullptr);
  EXPECT_EQ(results.FilterIndex, 2);

  EXPECT_EQ(InitResults(nullptr, 10, 0), 0);
  FreeResults(nullptr);  // harmless
}

TEST_F(VantrelDllTest, ParamsRecordIsEmptiedAndSettingsWindowHasNone) {
  const auto init = library.Bind<TVantrelInitTOpenDialogParams>("Vantrel_InitTOpenDialogParams");
  const auto release = library.Bind<TVantrelFreeTOpenDialogParams>("Vantrel_FreeTOpenDialogParams");
  const auto settings = library.Bind<TVantrelSettingsWindow>("Vantrel_SettingsWindow");
  // Every field, up to the end of the last one (x64 pads the record after it).
  constexpr size_t fieldBytes = offsetof(TOpenDialogParams, AllowTIFFLZW) + sizeof(int32_t);
  const unsigned char zero[fieldBytes] = {};
  TOpenDialogParams params;
  std::memset(&params, 0x5A, sizeof params);
  ASSERT_NE(init(&params), 0);
  EXPECT_EQ(std::memcmp(&params, zero, fieldBytes), 0);
  std::memset(&params, 0x5A, sizeof params);
  release(&params);
  EXPECT_EQ(std::memcmp(&params, zero, fieldBytes), 0);
  EXPECT_EQ(init(nullptr), 0);
  EXPECT_EQ(settings(), 0);
}

// The folder dialog shows the record's caption and starts in its InitialDir:
// the folder typed there by its bare name comes back as a full path with its
// delimiter.
TEST_F(VantrelDllTest, FolderDialogReadsTheRecordAndReturnsTheChosenFolder) {
  const kestrin::testing::TempFolder temp;
  const std::filesystem::path folder = temp.path() / L"vantrel-test \u00c4 folder";
  std::filesystem::create_directories(folder);
  const std::wstring initialDir = folder.parent_path().wstring();
  const std::wstring chosen = folder.wstring();
  const std::wstring title = L"Vantrel folder – choose \u00c4";

  TOpenDialogParams params{};
  params.InitialDir = Utf16(initialDir);
  params.DialogTitle = Utf16(title);
  params.DialogType = 2;
  params.DialogGUID = {0xA27B069B, 0xE607, 0x4E52, {0x80, 0x13, 0x61, 0x34, 0xF3, 0xEB, 0x3E, 0xC4}};
  TOpenDialogResults results{};
  ASSERT_NE(InitResults(&results, 10, 0), 0);
  TDialogAnswerer answerer(IDOK, folder.filename().wstring());
  EXPECT_NE(FolderDialog(params, &results), 0);
  answerer.Join();
  EXPECT_EQ(answerer.Caption(), title) << "the dialog shows the record's caption";
  ASSERT_TRUE(answerer.ClosedByCommand()) << "OK did not close the dialog";
  ASSERT_NE(results.Confirmed, 0);
  EXPECT_EQ(TextOf(results.Name), chosen + L"\\");
  EXPECT_EQ(TextOf(results.Files), chosen + L"\\");
  EXPECT_EQ(results.Files[chosen.size() + 2], 0) << "the list ends with an empty string";
  EXPECT_EQ(results.FileCount, 1);
  FreeResults(&results);
}

TEST_F(VantrelDllTest, CancelledFolderDialogConfirmsNothing) {
  const std::wstring title = L"Vantrel folder – cancel";
  TOpenDialogParams params{};
  params.DialogTitle = Utf16(title);
  params.DialogType = 2;
  TOpenDialogResults results{};
  ASSERT_NE(InitResults(&results, 10, 0), 0);
  TDialogAnswerer answerer(IDCANCEL);
  EXPECT_EQ(FolderDialog(params, &results), 0);
  answerer.Join();
  EXPECT_EQ(answerer.Caption(), title);
  EXPECT_TRUE(answerer.ClosedByCommand());
  EXPECT_EQ(results.Confirmed, 0);
  EXPECT_EQ(results.Name, nullptr);
  EXPECT_EQ(results.FileCount, 0);
  FreeResults(&results);
}

// The open and save kinds: the filter list and its index cross in both
// directions (zero-based at the boundary), a typed name comes back as a full
// path, and the save dialog adds the default extension.
TEST_F(VantrelDllTest, OpenAndSaveDialogsHandOverFilterAndDefaultExtension) {
  const kestrin::testing::TempFolder temp;
  const std::filesystem::path folder = temp.path() / L"vantrel-test files";
  std::filesystem::create_directories(folder);
  std::FILE *song = _wfopen((folder / L"song.mp3").c_str(), L"wb");
  ASSERT_NE(song, nullptr);
  std::fclose(song);
  const std::wstring initialDir = folder.wstring(), filter = L"Text files|*.txt|Audio|*.mp3;*.ogg";
  const auto open = library.Bind<TVantrelOpenDialog>("Vantrel_OpenDialog");
  const auto save = library.Bind<TVantrelSaveDialog>("Vantrel_SaveDialog");

  const std::wstring openTitle = L"Vantrel open";
  TOpenDialogParams params{};
  params.InitialDir = Utf16(initialDir);
  params.Filter = Utf16(filter);
  params.FilterIndex = 1;
  params.DialogTitle = Utf16(openTitle);
  TOpenDialogResults results{};
  ASSERT_NE(InitResults(&results, 10, 0), 0);
  {
    TDialogAnswerer answerer(IDOK, L"song.mp3");
    EXPECT_NE(open(params, &results), 0);
    answerer.Join();
    EXPECT_EQ(answerer.Caption(), openTitle);
    EXPECT_TRUE(answerer.ClosedByCommand());
  }
  EXPECT_NE(results.Confirmed, 0);
  EXPECT_EQ(TextOf(results.Name), (folder / L"song.mp3").wstring());
  EXPECT_EQ(results.FileCount, 1);
  EXPECT_EQ(results.FilterIndex, 1);
  FreeResults(&results);

  const std::wstring saveTitle = L"Vantrel save", defaultExt = L"txt";
  params.DialogTitle = Utf16(saveTitle);
  params.DefaultExt = Utf16(defaultExt);
  params.FilterIndex = 0;
  params.DialogType = 1;
  ASSERT_NE(InitResults(&results, 10, 0), 0);
  {
    TDialogAnswerer answerer(IDOK, L"notes");
    EXPECT_NE(save(params, &results), 0);
    answerer.Join();
    EXPECT_EQ(answerer.Caption(), saveTitle);
    EXPECT_TRUE(answerer.ClosedByCommand());
  }
  EXPECT_NE(results.Confirmed, 0);
  EXPECT_EQ(TextOf(results.Name), (folder / L"notes.txt").wstring());
  EXPECT_EQ(results.FilterIndex, 0);
  FreeResults(&results);
}

// Not modal: the call returns at once, saying the dialog was shown; the
// dialog outlives the call (and the texts the host handed it).
TEST_F(VantrelDllTest, DialogNotModalIsShownAndReturnsAtOnce) {
  TOpenDialogParams params{};
  std::wstring title = L"Vantrel folder – not modal";
  params.DialogTitle = Utf16(title);
  params.DialogType = 2;
  params.Options = 1u << VANTREL_OF_NOT_MODAL;
  EXPECT_NE(FolderDialog(params, nullptr), 0);
  const std::wstring caption = title;
  title.assign(title.size(), L'x');  // the host's text is gone
  TDialogAnswerer answerer(IDCANCEL);
  answerer.Join();
  EXPECT_EQ(answerer.Caption(), caption);
  EXPECT_TRUE(answerer.ClosedByCommand());
  // The dialog's thread ends once it is closed.
  for (int i = 0; i < 400 && FindWindowW(nullptr, caption.c_str()); ++i) Sleep(50);
  EXPECT_EQ(FindWindowW(nullptr, caption.c_str()), nullptr);
}

}  // namespace
