// Where Kestrin keeps its files on Windows: beside the program (portable),
// or, with the MSI package's marker "installed" beside it, in the user's
// %APPDATA%\Kestrin\ and %LOCALAPPDATA%\Kestrin\Logs\. The folders are
// decided by the program's own place, so the test runs a copy of itself in a
// temporary folder, with and without the marker, and reads what it reports.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data_folders.h"
#include "platform/native_names.h"
#include "test_support.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using kestrin::testing::ReadBytes;
using kestrin::testing::TempFolder;

std::u16string KnownFolder(const KNOWNFOLDERID &id) {
  PWSTR path = nullptr;
  std::u16string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = reinterpret_cast<const char16_t *>(path);
  CoTaskMemFree(path);
  return folder;
}

// Run only in the copy that the test below starts: reports the two places.
TEST(DataFoldersChild, DISABLED_ReportsTheDefaultFolders) {
  const char *report = std::getenv("KESTRIN_DATA_FOLDERS_REPORT");
  ASSERT_NE(report, nullptr);
  std::ofstream out(report, std::ios::binary);
  out << platform::ToNativeName(DefaultSettingsFile(u"kestrin")) << '\n'
      << platform::ToNativeName(DefaultLogFolder()) << '\n'
      << (RunsInstalled() ? "installed" : "portable") << '\n';
}

// Starts a copy of this test program in folder and returns its report.
std::string ReportOfCopyIn(const fs::path &folder) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_GT(length, 0u);
  const fs::path copy = folder / L"kestrin_engine_copy.exe";
  fs::copy_file(self, copy, fs::copy_options::overwrite_existing);
  const fs::path report = folder / L"report.txt";
  SetEnvironmentVariableW(L"KESTRIN_DATA_FOLDERS_REPORT", report.c_str());
  std::wstring commandLine = L"\"" + copy.wstring() +
                             L"\" --gtest_also_run_disabled_tests --gtest_filter=DataFoldersChild.*";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  EXPECT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  SetEnvironmentVariableW(L"KESTRIN_DATA_FOLDERS_REPORT", nullptr);
  EXPECT_EQ(code, 0u);
  return ReadBytes(report);
}

TEST(DataFoldersWin32, InstalledCopyKeepsItsFilesInTheUsersFolders) {
  TempFolder temp;
  const fs::path bin = fs::path(temp.folder()) / L"Program Files" / L"Kestrin";
  fs::create_directories(bin);
  const std::string binText = platform::ToNativeName(bin.u16string() + u"\\");

  EXPECT_EQ(ReportOfCopyIn(bin), binText + "kestrin.ini\n" + binText + "Logs\\\nportable\n");

  std::ofstream(bin / L"installed").put('\n');
  const std::string roaming = platform::ToNativeName(KnownFolder(FOLDERID_RoamingAppData));
  const std::string local = platform::ToNativeName(KnownFolder(FOLDERID_LocalAppData));
  ASSERT_FALSE(roaming.empty());
  ASSERT_FALSE(local.empty());
  EXPECT_NE(roaming, local);
  EXPECT_EQ(ReportOfCopyIn(bin),
            roaming + "\\Kestrin\\kestrin.ini\n" + local + "\\Kestrin\\Logs\\\ninstalled\n");
}

}  // namespace
}  // namespace kestrin

#endif  // _WIN32
