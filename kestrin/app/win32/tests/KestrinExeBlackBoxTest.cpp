// kestrin.exe from the outside, as a user (or a screen reader) meets it: a
// kestrin.ini beside the program lists a tree of escaped names; "Start" is
// clicked, the status label says "Found: N files.", "Exit" is clicked, and
// the program has rewritten kestrin.ini and left a CR LF run log in Logs\.
// Only window messages reach the program.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so CR LF pairs reach the checks unchanged. A file that cannot be opened
// reads as an empty string.
std::string ReadAll(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Carries the process id in, and the matching window out, through the LPARAM of EnumWindows.
// Window stays null when nothing matches.
struct TFound {
  DWORD Process;
  HWND Window = nullptr;
};

// A top-level window matches only when its process, its exact title "Kestrin" and its visibility
// all agree. Returning FALSE stops the enumeration at the first match.
BOOL CALLBACK IsMainWindow(HWND window, LPARAM param) {
  auto *f = reinterpret_cast<TFound *>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  if (owner == f->Process && std::wstring(title) == L"Kestrin" && IsWindowVisible(window)) {
    f->Window = window;
    return FALSE;
  }
  return TRUE;
}

// Gives null until the program has shown its main window, which is why the test polls it.
HWND MainWindowOf(DWORD process) {
  TFound found{process};
  EnumWindows(IsMainWindow, reinterpret_cast<LPARAM>(&found));
  return found.Window;
}

// A null Text matches a control of that class whatever its caption.
struct TWanted {
  const wchar_t *Class, *Text;
  HWND Found = nullptr;
};

BOOL CALLBACK IsWanted(HWND child, LPARAM param) {
  auto *w = reinterpret_cast<TWanted *>(param);
  wchar_t cls[64] = {}, txt[256] = {};
  GetClassNameW(child, cls, 64);
  GetWindowTextW(child, txt, 256);
  // A caption as shown: the mark of its access key is an underline.
  std::wstring shown = txt;
  // Only the first '&' is dropped, so "&Start" compares as "Start". Class names compare without
  // regard to case.
  if (const size_t mark = shown.find(L'&'); mark != std::wstring::npos) shown.erase(mark, 1);
  if (_wcsicmp(cls, w->Class) == 0 && (!w->Text || shown == w->Text)) {
    w->Found = child;
    return FALSE;
  }
  return TRUE;
}

// The child control of that class and text.
HWND Control(HWND parent, const wchar_t *className, const wchar_t *text) {
  TWanted wanted{className, text};
  EnumChildWindows(parent, IsWanted, reinterpret_cast<LPARAM>(&wanted));
  // EnumChildWindows also visits grandchildren, so a control inside a group box is found too. Null
  // means no control matched.
  return wanted.Found;
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  // Captions longer than 511 characters are cut short here.
  GetWindowTextW(window, text, 512);
  return text;
}

template <typename Condition>
bool WaitFor(Condition condition, int milliseconds) {
  // Polls every 50 ms, so 60000 ms allows 1200 checks. The last check, after the loop, still
  // counts a condition met during the final sleep.
  for (int waited = 0; waited < milliseconds; waited += 50) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

TEST(KestrinExeBlackBoxTest, StartRenamesTheTreeAndExitRewritesTheSettings) {
  const char *program = std::getenv("KESTRIN_EXE");
  ASSERT_NE(program, nullptr) << "KESTRIN_EXE names kestrin.exe";
  const kestrin::testing::TempFolder temp;
  const fs::path &dir = temp.path();
  // The program is copied beside a kestrin.ini written in a fresh temporary folder, so it reads
  // and rewrites that file and its Logs folder there.
  fs::create_directories(dir / "tree" / "sub%20folder");
  fs::copy_file(program, dir / "kestrin.exe");
  // Four files in all, one of them in the subfolder. "plain.txt" has no escape but still counts
  // toward "Found: 4 files.".
  for (const char *name : {"My%20Song.mp3", "plain.txt", "Report%202026.pdf", "sub%20folder/inner%21.txt"})
    std::ofstream(dir / "tree" / name) << "x";
  // Ends with a backslash, the form the ini folder list and the log lines are compared against.
  const std::string tree = (dir / "tree").string() + "\\";
  // Binary, so "\r\n" is written as is.
  std::ofstream(dir / "kestrin.ini", std::ios::binary)
      << "[Window]\r\nTop=40\r\nLeft=30\r\n[Folder list]\r\nFolder name 0=" << tree << "\r\n";

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + (dir / "kestrin.exe").wstring() + L"\"";
  // The working directory is the temporary folder, and no handles are inherited.
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.wstring().c_str(),
                             &startup, &process));
  HWND window = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (window = MainWindowOf(process.dwProcessId)) != nullptr; }, 60000));
  HWND start = Control(window, L"Button", L"Start");
  HWND stop = Control(window, L"Button", L"Stop");
  HWND exit = Control(window, L"Button", L"Exit");
  // The status label is found by its first text, "Ready.", because its caption changes later.
  HWND status = Control(window, L"Static", L"Ready.");
  ASSERT_TRUE(start && stop && exit && status);
  // Before a run, Stop is disabled.
  EXPECT_FALSE(IsWindowEnabled(stop));

  // PostMessageW returns at once, so the test goes on polling while the program handles the click.
  PostMessageW(start, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return TextOf(status).starts_with(L"Found: "); }, 60000)) << TextOf(status).size();
  EXPECT_EQ(TextOf(status), L"Found: 4 files.");
  // The escapes were undone: %20 became a space and %21 became '!', also inside the renamed
  // subfolder.
  EXPECT_TRUE(fs::exists(dir / "tree" / "My Song.mp3"));
  EXPECT_TRUE(fs::exists(dir / "tree" / "sub folder" / "inner!.txt"));

  PostMessageW(exit, BM_CLICK, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  // Starts at 1, so a failed GetExitCodeProcess cannot pass as exit code 0.
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  const std::string settings = ReadAll(dir / "kestrin.ini");
  EXPECT_NE(settings.find("Top=40"), std::string::npos) << settings;
  // This key was not in the written kestrin.ini, so finding it shows the file was rewritten, while
  // Top and the folder list survived.
  EXPECT_NE(settings.find("Recourse subfolders=1"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Folder name 0=" + tree), std::string::npos) << settings;
  int logs = 0;
  // Exactly one log file is expected, named "Process ...". It holds the rename line, and each '\n'
  // has a '\r' before it, over exactly four lines.
  for (const auto &entry : fs::directory_iterator(dir / "Logs")) {
    ++logs;
    EXPECT_TRUE(entry.path().filename().string().starts_with("Process ")) << entry.path();
    const std::string log = ReadAll(entry.path());
    EXPECT_NE(log.find("Renamed: " + tree + "My%20Song.mp3 -> My Song.mp3\r\n"), std::string::npos) << log;
    size_t lines = 0;
    for (size_t at = 0; (at = log.find('\n', at)) != std::string::npos; ++at) {
      EXPECT_EQ(log[at - 1], '\r');
      ++lines;
    }
    EXPECT_EQ(lines, 4u) << log;
  }
  EXPECT_EQ(logs, 1);
}

// What kestrin.exe writes to a redirected standard output, and its exit code.
std::pair<std::string, DWORD> OutputOf(const std::wstring &arguments) {
  // The pipe is inheritable so the child can receive its write end.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {"(no pipe)", 1};
  // The read end stays with the test only.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  // Relies on the caller having checked that KESTRIN_EXE is set.
  std::wstring command = L"\"" + fs::path(std::getenv("KESTRIN_EXE")).wstring() + L"\" " + arguments;
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  // The test's copy of the write end is closed so that ReadFile reports the end once the child and
  // its copy are gone. Without this, the loop would wait forever.
  CloseHandle(writeEnd);
  std::string output;
  // Stays 1 when the process could not be started.
  DWORD code = 1;
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  return {output, code};
}

TEST(KestrinExeBlackBoxTest, HelpAndVersionAreAnsweredWithoutAWindow) {
  ASSERT_NE(std::getenv("KESTRIN_EXE"), nullptr) << "KESTRIN_EXE names kestrin.exe";
  const auto [version, versionCode] = OutputOf(L"--version");
  EXPECT_EQ(versionCode, 0u);
  // The adjacent string literals join with the build's KESTRIN_PROJECT_VERSION.
  EXPECT_EQ(version, "Kestrin " KESTRIN_PROJECT_VERSION "\r\n");
  // Both spellings must give the same usage text and exit code 0.
  for (const wchar_t *option : {L"--help", L"/?"}) {
    const auto [help, helpCode] = OutputOf(option);
    EXPECT_EQ(helpCode, 0u);
    EXPECT_TRUE(help.starts_with("Usage: kestrin.exe [options]\r\n")) << help;
    // The options, and the window's keys.
    for (const char *line : {"--settings <file>", "--log-dir <folder>", "--version", "Keys in the window:\r\n",
                             "Alt+S Start", "  F5    ", "  Escape    ", "  Insert    "})
      EXPECT_NE(help.find(line), std::string::npos) << help;
  }
}

}  // namespace
