// kestrin-cli run as a real program on real folder trees.

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"
#include "utf8_escape_cases.h"

#ifdef _WIN32
#include <algorithm>

#include "platform/file_system.h"
#include "platform/native_names.h"
#include "platform/win32_paths.h"
#endif

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

#ifdef _WIN32
constexpr char kSep = '\\';
// Paths as UTF-8 text and back, not through the ANSI code page.
std::string PathText(const fs::path &path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
fs::path PathFrom(const std::string &utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
const fs::path kProgram = fs::absolute(KESTRIN_CLI_PATH);

// One argument quoted so that the program's CommandLineToArgvW gives it back.
std::wstring Quote(const std::wstring &argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// Windows writes line ends of text output as CR LF; the expectations use LF.
std::string WithoutCarriageReturns(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}
// Windows names are Unicode: a name that is not UTF-8 cannot be made there.
bool IsNameOnThisSystem(const std::string &name) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), int(name.size()), nullptr,
                             0) > 0;
}
#else
constexpr char kSep = '/';
bool IsNameOnThisSystem(const std::string &) { return true; }
std::string PathText(const fs::path &path) { return path.string(); }
fs::path PathFrom(const std::string &utf8) { return fs::path(utf8); }
const fs::path kProgram = KESTRIN_CLI_PATH;
#endif

// A relative path written with '/', with this system's delimiter.
std::string Sep(std::string relative) {
  for (char &c : relative)
    if (c == '/') c = kSep;
  return relative;
}

std::string ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct CliRun {
  int status = -1;
  std::string out, err;
};

class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    root = temp / "tree";
    logs = temp / "logs";
    fs::create_directories(root);
  }

  void Make(const std::string &relative, const std::string &content = {}) {
    const fs::path file = root / PathFrom(relative);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  Names Listing(const std::string &relative = {}) const {
    Names names;
    for (const auto &entry : fs::directory_iterator(root / PathFrom(relative)))
      names.push_back(PathText(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Root() const { return PathText(root) + kSep; }
  // A path below the tree, written with '/', as the program prints it.
  std::string At(const std::string &relative) const { return Root() + Sep(relative); }
  // The one run log file written into the logs folder.
  std::string LogFile() const {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(logs)) files.push_back(entry.path());
    EXPECT_EQ(files.size(), 1u);
    if (files.empty()) return {};
    EXPECT_EQ(files[0].filename().string().rfind("Process ", 0), 0u);
    EXPECT_EQ(files[0].extension(), ".log");
    return LogLines(files[0]);
  }
  // A run log file's lines, after the byte-order mark that Windows logs
  // start with (UTF-8, so that every name is written exactly).
  static std::string LogLines(const fs::path &path) {
    std::string bytes = ReadBytes(path);
#ifdef _WIN32
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << path;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
#endif
    return bytes;
  }

#ifdef _WIN32
  // Runs the program with the arguments (UTF-8) in the folder cwd (this
  // one if empty); stdout and stderr go to files.
  CliRun Run(std::vector<std::string> args, const fs::path &program = kProgram,
             const fs::path &cwd = {}) {
    std::wstring commandLine = Quote(program.wstring());
    for (const std::string &arg : args) commandLine += L" " + Quote(PathFrom(arg).wstring());
    const fs::path outPath = temp / "stdout", errPath = temp / "stderr";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const auto open = [&](const fs::path &path) {
      return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = open(outPath);
    startup.hStdError = open(errPath);
    PROCESS_INFORMATION process{};
    CliRun run;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       cwd.empty() ? nullptr : cwd.c_str(), &startup, &process)) {
      WaitForSingleObject(process.hProcess, INFINITE);
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      run.status = static_cast<int>(code);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    run.out = WithoutCarriageReturns(ReadBytes(outPath));
    run.err = WithoutCarriageReturns(ReadBytes(errPath));
    return run;
  }
#else
  // Runs the program with the arguments; stdout and stderr go to files.
  CliRun Run(std::vector<std::string> args, const fs::path &programPath = kProgram,
             const fs::path &currentFolder = {}) {
    const char *program = programPath.c_str();
    args.insert(args.begin(), program);
    std::vector<char *> argv;
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const fs::path outPath = temp / "stdout", errPath = temp / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
      if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr))
        _exit(127);
      if (!currentFolder.empty() && chdir(currentFolder.c_str()) != 0) _exit(127);
      execv(program, argv.data());
      _exit(127);
    }
    CliRun run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    return run;
  }

  // Starts the program with its standard output into a pipe (or into the
  // file given) and its standard error into a file; returns the pipe's
  // reading end through out.
  pid_t Start(std::vector<std::string> args, int &out, const char *outFile = nullptr) {
    args.insert(args.begin(), KESTRIN_CLI_PATH);
    std::vector<char *> argv;
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int ends[2] = {-1, -1};
    if (!outFile && pipe(ends) != 0) throw std::runtime_error("pipe failed");
    const fs::path errPath = temp / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
      if (outFile ? !freopen(outFile, "w", stdout) : dup2(ends[1], STDOUT_FILENO) < 0) _exit(127);
      if (!freopen(errPath.c_str(), "w", stderr)) _exit(127);
      if (!outFile) close(ends[0]), close(ends[1]);
      execv(KESTRIN_CLI_PATH, argv.data());
      _exit(127);
    }
    if (!outFile) close(ends[1]);
    out = ends[0];
    return pid;
  }
  // The program's exit status, or -1 when a signal ended it.
  static int ExitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  static std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(got));
    return text;
  }
#endif

  // Enough entries that their log lines overflow a pipe many times over, so
  // a run writing into a pipe nobody reads is still walking.
  static constexpr int kManyEntries = 3000;
  void MakeManyEntries() {
    for (int i = 0; i < kManyEntries; ++i)
      Make("file%20with%20a%20rather%20long%20name%20number%20" + std::to_string(i) + ".txt");
  }
  int RenamedOnDisk() const {
    const Names names = Listing();
    return int(std::count_if(names.begin(), names.end(),
                             [](const std::string &name) { return name.find('%') == std::string::npos; }));
  }
  static int CountOf(const std::string &text, const std::string &part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  // Every entry below the tree, with each file's content, sorted: two equal
  // snapshots are the same tree byte for byte.
  Names Snapshot() const { return kestrin::testing::TreeSnapshot(root); }
  // The path of the one run log file of a run in the logs folder.
  std::string LogPath() const {
    for (const auto &entry : fs::directory_iterator(logs)) return PathText(entry.path());
    return {};
  }
  // A run into the logs folder, then --undo of its file with the undo's own
  // log in undoLogs.
  CliRun UndoRun(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--undo", "--log-dir", PathText(temp / "undo-logs")};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(LogPath());
    return Run(args);
  }

  kestrin::testing::TempFolder scratch;
  const fs::path temp = scratch.path();
  fs::path root, logs;
};

TEST_F(CliTest, RenamesPrintsEveryLineAndWritesTheRunLog) {
  Make("My%20Song.mp3", "music");
  Make("sub%20dir/in%20side");
  Make("keep.txt");
  const CliRun run = Run({"--log-dir", PathText(logs), PathText(root)});  // no trailing '/'
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // not a terminal: no progress
  EXPECT_EQ(Listing(), (Names{"My Song.mp3", "keep.txt", "sub dir"}));
  EXPECT_EQ(Listing("sub dir"), (Names{"in side"}));
  EXPECT_NE(run.out.find("Renamed: " + Root() + "My%20Song.mp3 -> My Song.mp3\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("Renamed: " + At("sub dir/in%20side -> in side\n")),
            std::string::npos);
  EXPECT_TRUE(run.out.ends_with("\nFound: 3 files.\n")) << run.out;
  const std::string log = LogFile();
  EXPECT_NE(log.find("Renamed: " + Root() + "My%20Song.mp3 -> My Song.mp3\r\n"), std::string::npos);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\r'), 3);
}

TEST_F(CliTest, TestModeRenamesNothing) {
  Make("a%20b/c%20d");
  const CliRun run = Run({"--test", "--log-dir", PathText(logs), Root()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Listing(), (Names{"a%20b"}));
  EXPECT_EQ(Listing("a%20b"), (Names{"c%20d"}));
  EXPECT_NE(run.out.find("Found: " + At("a%20b/c%20d -> c d\n")), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("Found: 2 files.\n"));
}

TEST_F(CliTest, NoRecurseAndUnicodeOptions) {
  Make("\xC3\xA9%20x");  // é%20x
  Make("sub/y%20z");
  EXPECT_EQ(Run({"--no-recurse", "--unicode", "--log-dir", PathText(logs), Root()}).status, 0);
  EXPECT_EQ(Listing(), (Names{"sub", "\xC3\xA9 x"}));
  EXPECT_EQ(Listing("sub"), (Names{"y%20z"}));
  Make("\xC3\xA1%20w");  // á%20w, folded without --unicode
  EXPECT_EQ(Run({"--log-dir", PathText(logs), Root()}).status, 0);
  EXPECT_EQ(Listing(), (Names{"a w", "sub", "\xC3\xA9 x"}));
  EXPECT_EQ(Listing("sub"), (Names{"y z"}));
}

TEST_F(CliTest, Utf8OptionDecodesSequencesOnARealTree) {
  Make("Caf%C3%A9.mp3");
  EXPECT_EQ(Run({"--log-dir", PathText(logs), Root()}).status, 0);
  EXPECT_EQ(Listing(), (Names{"Caf%C3%A9.mp3"}));  // off unless asked for
  EXPECT_NE(Run({"--help"}).out.find("\n  --utf8 "), std::string::npos);

  using kestrin::testing::Utf8EscapeCases;
  for (const bool keepLetters : {true, false}) {
    SCOPED_TRACE(keepLetters ? "--unicode" : "folded");
    fs::remove_all(root);
    fs::remove_all(logs);
    fs::create_directories(root);
    Names expected;
    std::vector<std::string> inputs;
    int found = 0;
    for (const kestrin::testing::Utf8EscapeCase &c : Utf8EscapeCases()) {
      if (!IsNameOnThisSystem(c.input)) continue;
      inputs.push_back(c.input);
      Make(c.input, c.input);  // each file carries its first name, to follow it
      expected.push_back(kestrin::testing::RefusedByTheRun(c) ? c.input : keepLetters ? c.kept : c.folded);
      found += c.kept != c.input;
    }
    std::vector<std::string> args = {"--utf8", "--log-dir", PathText(logs), Root()};
    if (keepLetters) args.insert(args.begin(), "--unicode");
    const CliRun run = Run(args);
    EXPECT_EQ(run.status, 1) << run.err;  // the refused names failed
    EXPECT_NE(run.err.find("kestrin-cli: cannot rename " + Root() + "caf%C3%A9%2Fx -> "), std::string::npos) << run.err;
    Names sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Listing(), sorted);
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(ReadBytes(root / PathFrom(expected[i])), inputs[i]) << expected[i];
    EXPECT_TRUE(run.out.ends_with("\nFound: " + std::to_string(found) + " files.\n")) << run.out;
    const std::string folded = keepLetters ? "caf\xC3\xA9/x" : "cafe/x";
    EXPECT_NE(run.out.find("\nError renaming: " + Root() + "caf%C3%A9%2Fx -> " + folded + "\n"), std::string::npos);
    EXPECT_NE(run.out.find("Invalid URL encoded character (%4G) at position 7 %C3%A9%4G\n"), std::string::npos);
    EXPECT_NE(run.out.find("Invalid URL encoded character (%4G) at position 4 %C3%4G\n"), std::string::npos);
  }
}

TEST_F(CliTest, MissingFolderIsAnErrorAfterTheOtherFoldersAreDone) {
  Make("x%20y");
  const CliRun run = Run({"--log-dir", PathText(logs), PathText(temp / "nowhere"), Root()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kestrin-cli: folder not found: " + PathText(temp / "nowhere") + kSep + "\n");
  EXPECT_EQ(Listing(), (Names{"x y"}));
  EXPECT_TRUE(run.out.ends_with("\nFound: 1 files.\n")) << run.out;
  EXPECT_EQ(LogFile(), "Renamed: " + Root() + "x%20y -> x y\r\n");
}

TEST_F(CliTest, FailedRenamesSayWhyOnStandardErrorAndExitOne) {
  Make("a b", "taken");
  Make("a%20b");
  Make("x%2Fy");
  Make("fine%20one");
#ifndef _WIN32
  Make("bell\x07 x%20y");  // holds a control character already: never repairable
#endif
  // Test mode foresees the refused names; the name taken is the file
  // system's to tell, at the real rename.
  const CliRun test = Run({"--test", "--log-dir", PathText(logs), Root()});
  EXPECT_EQ(test.status, 1) << test.err;
  EXPECT_EQ(CountOf(test.err, "\n"), kSep == '/' ? 2 : 1) << test.err;
  EXPECT_EQ(test.err.find("a%20b"), std::string::npos) << test.err;
  fs::remove_all(logs);

  const CliRun run = Run({"--log-dir", PathText(logs), Root()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Listing().size(), IsNameOnThisSystem("\x07") && kSep == '/' ? 5u : 4u);
  EXPECT_TRUE(fs::exists(root / "fine one"));
  EXPECT_NE(run.out.find("Error renaming: " + Root() + "a%20b -> a b\n"), std::string::npos);
#ifdef _WIN32
  EXPECT_NE(run.err.find("kestrin-cli: cannot rename " + Root() + "a%20b -> a b: "), std::string::npos) << run.err;
#else
  EXPECT_NE(run.err.find("kestrin-cli: cannot rename " + Root() + "a%20b -> a b: " +
                         std::strerror(EEXIST) + "\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("kestrin-cli: cannot rename " + Root() + "bell\u2407 x%20y -> bell\u2407 x y: "
                         "the new name holds the control character U+0007\n"), std::string::npos) << run.err;
#endif
  EXPECT_NE(run.err.find("kestrin-cli: cannot rename " + Root() + "x%2Fy -> x/y: the new name holds \"/\" or \"\\\"\n"),
            std::string::npos) << run.err;
  EXPECT_EQ(CountOf(run.err, "\n"), kSep == '/' ? 3 : 2) << run.err;
  EXPECT_TRUE(run.out.ends_with("\nFound: " + std::string(kSep == '/' ? "4" : "3") + " files.\n")) << run.out;
}

// --test prints the failures the real run will print, for every name the
// run refuses before it asks the file system, with the same reasons.
TEST_F(CliTest, TestModePrintsTheFailuresOfTheRealRun) {
  const Names names = {"%43ON", "CON%2Etxt", "nul%2Etxt", "a%2Ab.txt", "q%3Fmark.txt", "col%3Aon.txt",
                       "dot%2E", "trail%20", "half%2Fhalf.txt", "fine%20one.txt"};
  for (const std::string &name : names) Make(name, name);
  const auto failureLines = [](const CliRun &run) {
    Names lines;
    std::string out = run.out;
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
      if (out.compare(at, 16, "Error renaming: ") == 0) lines.push_back(out.substr(at, end - at));
    return lines;
  };
  const CliRun test = Run({"--test", "--log-dir", PathText(temp / "test-logs"), Root()});
  const Names before = Listing();
  const CliRun run = Run({"--log-dir", PathText(logs), Root()});
  EXPECT_EQ(test.err, run.err);
  EXPECT_EQ(test.status, run.status);
  EXPECT_EQ(failureLines(test), failureLines(run));
  // On Windows all but one are refused; elsewhere only the name with "/".
  EXPECT_EQ(failureLines(run).size(), kSep == '/' ? 1u : names.size() - 1);
  EXPECT_EQ(CountOf(run.err, "\n"), kSep == '/' ? 1 : int(names.size()) - 1) << run.err;
  EXPECT_NE(run.err.find("kestrin-cli: cannot rename " + Root() + "half%2Fhalf.txt -> half/half.txt: "),
            std::string::npos) << run.err;
  EXPECT_NE(Listing(), before);
  EXPECT_EQ(CountOf(test.out, "Found: " + Root()), kSep == '/' ? int(names.size()) - 1 : 1) << test.out;
}

TEST_F(CliTest, EndOfNameErrorExitsOneAndKeepsTheLog) {
  Make("a/x%20y");
  Make("b/Track%2");
  const CliRun run = Run({"--log-dir", PathText(logs), Root() + "a", Root() + "b"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kestrin-cli: Error decoding URL style (%XX) encoded string at position 6 " +
                         At("b/Track%2\n"));
  EXPECT_EQ(run.out.find("files."), std::string::npos);
  EXPECT_EQ(LogFile(), "Renamed: " + At("a/x%20y -> x y\r\n"));
}

TEST_F(CliTest, UsageErrorsPrintOneLineAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {{{}, "no folder given"},
                        {{"--bogus", Root()}, "unknown option --bogus"},
                        {{"--log-dir"}, "--log-dir needs a folder"},
                        {{"--test"}, "no folder given"}};
  for (const Case &c : cases) {
    const CliRun run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kestrin-cli: " + c.error + "\nTry 'kestrin-cli --help' for more information.\n");
    EXPECT_EQ(run.out, "");
  }
  const CliRun help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: kestrin-cli [--no-recurse] [--unicode] [--test] [--utf8] [--log-dir DIR] FOLDER...\n", 0), 0u);
  EXPECT_NE(help.out.find("1 a rename failed (or,\nwith --test, would be refused), a\nFOLDER does not exist"),
            std::string::npos) << help.out;
}

TEST_F(CliTest, DefaultLogFolderIsBesideTheProgram) {
  const fs::path copy = temp / "bin" / kProgram.filename();
  fs::create_directories(copy.parent_path());
  fs::copy_file(kProgram, copy);
  Make("x%20y");
  const CliRun run = Run({Root()}, copy);
  EXPECT_EQ(run.status, 0) << run.err;
  logs = temp / "bin" / "Logs";
  EXPECT_EQ(LogFile(), "Renamed: " + Root() + "x%20y -> x y\r\n");
}

#ifdef _WIN32
// kestrin-cli.exe takes a folder with a drive letter in any form a user
// types it and always reports the full path with '\'.
TEST_F(CliTest, DriveLetterFolderInEveryFormGivesTheFullPath) {
  std::string slashed = Root();
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  ASSERT_EQ(Root()[1], ':');
  struct Form {
    std::string argument;
    fs::path cwd;
  };
  const Form forms[] = {
      {PathText(root), {}},                   // C:\...\tree
      {slashed, {}},                          // C:/.../tree/
      {"tree", temp},                         // relative to the working folder
      {Root().substr(0, 2) + "tree", temp},   // drive-relative: C:tree
      {Root() + "sub\\..\\.", {}},            // . and .. resolved
  };
  for (const Form &form : forms) {
    Make("x%20y");
    const CliRun run = Run({"--log-dir", PathText(logs), form.argument}, kProgram, form.cwd);
    EXPECT_EQ(run.status, 0) << form.argument << run.err;
    EXPECT_EQ(run.out, "Renamed: " + Root() + "x%20y -> x y\nFound: 1 files.\n") << form.argument;
    EXPECT_EQ(Listing(), (Names{"x y"})) << form.argument;
    fs::remove(root / "x y");
  }
}

// The run log is UTF-8 with its byte-order mark and CR LF, so every name is
// logged exactly whatever the ANSI code page, and --undo takes each rename
// back; the output is UTF-8 too.
TEST_F(CliTest, RunLogInUtf8UndoesNamesOutsideTheCodePage) {
  const Names names = {"\xC5\x91%20x",                  // ő%20x, not in code page 1252
                       "\xE4\xB8\xAD\xE6\x96\x87%20y",  // 中文%20y
                       "\xF0\x9F\x8E\xB5%20z"};          // 🎵%20z, beyond the BMP
  for (const std::string &name : names) Make(name, name);
  const Names before = Snapshot();
  const CliRun run = Run({"--unicode", "--log-dir", PathText(logs), Root()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Listing(), (Names{"\xC5\x91 x", "\xE4\xB8\xAD\xE6\x96\x87 y", "\xF0\x9F\x8E\xB5 z"}));
  const std::string log = LogFile();
  for (const std::string &name : names) {
    const std::string line = "Renamed: " + Root() + name + " -> " + name.substr(0, name.find('%')) + " " +
                             name.substr(name.find('%') + 3);
    EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << run.out;
    EXPECT_NE(log.find(line + "\r\n"), std::string::npos) << log;
  }
  EXPECT_EQ(log.find("Inexact: "), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\r'), 3);
  const CliRun undo = UndoRun();
  EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
  EXPECT_EQ(Snapshot(), before);
}

// A log of an older version, in the ANSI code page without a byte-order
// mark, is still read: its exact lines are undone, its inexact ones refused.
TEST_F(CliTest, OlderAnsiRunLogIsStillUndoneExceptItsInexactLines) {
  if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << GetACP();
  Make("caf\xC3\xA9 x");                 // café x, renamed by an older run
  Make("\xE4\xB8\xAD y");                // 中 y, which that run logged as "?"
  fs::create_directories(logs);
  std::ofstream(logs / "Process 2020-01-02 03_04_05.log", std::ios::binary)
      << "Renamed: " + Root() + "caf\xE9%20x -> caf\xE9 x\r\n"
      << "Inexact: Renamed: " + Root() + "?%20y -> ? y\r\n";
  const CliRun undo = UndoRun();
  EXPECT_EQ(undo.status, 1) << undo.err;
  EXPECT_NE(undo.out.find("Not undoable: 1 the line cannot name the file exactly.\n"), std::string::npos) << undo.out;
  EXPECT_EQ(Listing(), (Names{"caf\xC3\xA9%20x", "\xE4\xB8\xAD y"}));
}

TEST_F(CliTest, FolderBeyond260CharactersIsWalkedAndRenamed) {
  std::u16string deep = kestrin::platform::Utf16(Root());
  while (deep.size() <= 280) deep += u"a folder with a long name\\";
  ASSERT_TRUE(kestrin::platform::CreateFolderWithParents(deep + u"sub%20dir\\"));
  const HANDLE file = CreateFileW(kestrin::platform::ToWin32Path(deep + u"x%20y").c_str(),
                                  GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  const CliRun run = Run({"--log-dir", PathText(logs), PathText(root)});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string deepText = kestrin::platform::Utf8(deep);
  EXPECT_NE(run.out.find("Renamed: " + deepText + "x%20y -> x y\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Renamed: " + deepText + "sub%20dir -> sub dir\n"), std::string::npos);
  EXPECT_TRUE(kestrin::platform::FileExists(deep + u"x y"));
  EXPECT_TRUE(kestrin::platform::FolderExists(deep + u"sub dir"));
}

// Windows cuts a trailing blank or dot off a name: such targets are refused,
// and the walk still reaches what lies below the folder it did not rename.
TEST_F(CliTest, NamesEndingInABlankOrADotFailAndStay) {
  Make("dir%20/in%20dir");
  Make("dot%2E");
  const CliRun run = Run({"--log-dir", PathText(logs), Root()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Listing(), (Names{"dir%20", "dot%2E"}));
  EXPECT_EQ(Listing("dir%20"), (Names{"in dir"}));
  const std::string why = ": Windows does not allow a name that ends in a blank or a dot\n";
  EXPECT_NE(run.err.find("kestrin-cli: cannot rename " + Root() + "dir%20 -> dir " + why), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("kestrin-cli: cannot rename " + Root() + "dot%2E -> dot." + why), std::string::npos) << run.err;
  EXPECT_EQ(CountOf(run.err, "\n"), 2) << run.err;
  EXPECT_NE(run.out.find("Renamed: " + At("dir%20/in%20dir -> in dir\n")), std::string::npos) << run.out;
}
#endif  // _WIN32

TEST_F(CliTest, EmptyFolderArgumentIsAUsageErrorAndTouchesNothing) {
  Make("x%20y");
  // As "$UNSET" gives it. Test mode without recursion keeps a faulty program
  // from renaming anything at the root it would walk instead.
  const std::vector<std::vector<std::string>> cases = {
      {"--test", "--no-recurse", "--log-dir", PathText(logs), ""},
      {"--test", "--no-recurse", "--log-dir", PathText(logs), Root(), ""},
      {"--test", "--no-recurse", "--log-dir", PathText(logs), "--", ""},
  };
  for (const auto &args : cases) {
    const CliRun run = Run(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kestrin-cli: empty folder name\nTry 'kestrin-cli --help' for more information.\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(Listing(), (Names{"x%20y"}));
  EXPECT_FALSE(fs::exists(logs));
}

TEST_F(CliTest, RelativeFoldersAreTakenFromTheCurrentFolder) {
  Make("a%20b");
  Make("sub/c%20d");
  const CliRun run =
      Run({"--no-recurse", "--log-dir", PathText(logs), "tree", "./tree/./sub/"}, kProgram, temp);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Listing(), (Names{"a b", "sub"}));
  EXPECT_EQ(Listing("sub"), (Names{"c d"}));
  EXPECT_EQ(run.out, "Renamed: " + Root() + "a%20b -> a b\nRenamed: " +
                         At("sub/c%20d -> c d\nFound: 2 files.\n"));
  EXPECT_EQ(LogFile(), "Renamed: " + Root() + "a%20b -> a b\r\nRenamed: " +
                           At("sub/c%20d -> c d\r\n"));
}

#ifndef _WIN32
// Folder arguments are shown as plain full paths, without "..", "." or "//";
// ".." goes where the system takes it, also after a symbolic link.
TEST_F(CliTest, FolderArgumentsAreNormalised) {
  Make("a%20b");
  Make("sub/keep");
  fs::create_directory_symlink(root / "sub", temp / "link");
  struct Case {
    std::string argument;
    fs::path cwd;
  };
  const Case cases[] = {
      {"../", root / "sub"},
      {"..//./sub/..", root / "sub"},
      {Root() + "/sub//../.", {}},
      {PathText(temp / "link") + "/..", {}},  // lexically temp, really the tree
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.argument);
    Make("a%20b");
    const CliRun run = Run({"--no-recurse", "--log-dir", PathText(logs), c.argument}, kProgram, c.cwd);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Renamed: " + Root() + "a%20b -> a b\nFound: 1 files.\n");
    fs::remove(root / "a b");
  }
  const CliRun missing = Run({"--log-dir", PathText(logs), "../nowhere/.."}, kProgram, root / "sub");
  EXPECT_EQ(missing.status, 1);
  // The system finds no "nowhere" to come back from, so neither does the run.
  EXPECT_EQ(missing.err, "kestrin-cli: folder not found: " + Root() + "nowhere/../\n");
}

TEST_F(CliTest, StopSignalsEndTheRunWithItsLogAndStatus) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    fs::remove_all(root);
    fs::remove_all(logs);
    MakeManyEntries();
    int out = -1;
    const pid_t pid = Start({"--log-dir", logs.string(), Root()}, out);
    EXPECT_EQ(ReadLine(out).rfind("Renamed: ", 0), 0u);
    kill(pid, signal);  // the run is writing into the full pipe meanwhile
    const std::string rest = ReadAll(out);
    close(out);
    EXPECT_EQ(ExitStatus(pid), 128 + signal);

    const int renamed = RenamedOnDisk();
    EXPECT_GT(renamed, 0);
    EXPECT_LT(renamed, kManyEntries);  // stopped early
    EXPECT_TRUE(rest.ends_with("\nFound: " + std::to_string(renamed) + " files.\n")) << rest.substr(rest.size() - 200);
    EXPECT_EQ(CountOf(LogFile(), "Renamed: "), renamed);
  }
}

TEST_F(CliTest, GoneReaderStopsTheRunAndTheLogIsKept) {
  MakeManyEntries();
  int out = -1;
  const pid_t pid = Start({"--log-dir", logs.string(), Root()}, out);  // as "kestrin-cli DIR | head -1"
  EXPECT_EQ(ReadLine(out).rfind("Renamed: ", 0), 0u);
  close(out);
  EXPECT_EQ(ExitStatus(pid), 128 + SIGPIPE);
  const int renamed = RenamedOnDisk();
  EXPECT_GT(renamed, 0);
  EXPECT_LT(renamed, kManyEntries);
  EXPECT_EQ(CountOf(LogFile(), "Renamed: "), renamed);
}

TEST_F(CliTest, FailedWriteToStandardOutputStopsTheRun) {
  MakeManyEntries();
  int out = -1;
  const pid_t pid = Start({"--log-dir", logs.string(), Root()}, out, "/dev/full");
  EXPECT_EQ(ExitStatus(pid), 1);
  EXPECT_EQ(ReadBytes(temp / "stderr"), "kestrin-cli: cannot write to standard output: " +
                                            std::string(std::strerror(ENOSPC)) + "\n");
  const int renamed = RenamedOnDisk();
  EXPECT_GT(renamed, 0);
  EXPECT_LT(renamed, kManyEntries);
  EXPECT_EQ(CountOf(LogFile(), "Renamed: "), renamed);
}
#endif  // !_WIN32

TEST_F(CliTest, RunThenUndoGivesBackTheSameTreeByteForByte) {
  Make("dir%20one/sub%20two/x%20y", "deep");      // folders renamed with their children
  Make("dir%20one/plain", "plain");
#ifndef _WIN32  // Windows names cannot hold '>'
  Make("a -> b%20c", "arrow");                    // a name holding " -> "
  Make("x -> y%20z/in%20side", "in arrow folder");  // and a folder
#endif
  Make("caf\xC3\xA9%20\xC3\xBC", "utf8");  // letters the Windows code page 1252 holds too
  if (IsNameOnThisSystem("raw\xE9%20x")) Make("raw\xE9%20x", "latin1 byte");  // not UTF-8
  const Names before = Snapshot();
  const CliRun run = Run({"--unicode", "--log-dir", PathText(logs), Root()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(Snapshot(), before);
  EXPECT_EQ(Listing("dir one/sub two"), (Names{"x y"}));

  const CliRun undo = UndoRun();
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(undo.err, "");
  EXPECT_EQ(Snapshot(), before);
  const size_t renames = size_t(CountOf(run.out, "Renamed: "));
  EXPECT_TRUE(undo.out.starts_with("Undo of " + std::to_string(renames) + " renames from 1 run log, newest first:\n")) << undo.out;
  EXPECT_NE(undo.out.find("\nNothing stands in the way.\nRenamed: "), std::string::npos) << undo.out;
  EXPECT_NE(undo.out.find("Renamed: " + At("dir one/sub two/x y -> x%20y\n")), std::string::npos);
  EXPECT_LT(undo.out.find("Renamed: " + At("dir one/sub two/x y -> x%20y\n")),
            undo.out.find("Renamed: " + Root() + "dir one -> dir%20one\n"));  // children first
  EXPECT_TRUE(undo.out.ends_with("\nUndone: " + std::to_string(renames) + " of " + std::to_string(renames) + " renames.\n"));

  // The undo logged what it did in a run log of its own, which can be undone
  // in turn: the run's renames are back.
  std::vector<fs::path> undoLogs;
  for (const auto &entry : fs::directory_iterator(temp / "undo-logs")) undoLogs.push_back(entry.path());
  ASSERT_EQ(undoLogs.size(), 1u);
  EXPECT_EQ(undoLogs[0].filename().string().rfind("Undo ", 0), 0u);
  EXPECT_EQ(CountOf(ReadBytes(undoLogs[0]), "Renamed: "), int(renames));
  const CliRun redo = Run({"--undo", "--log-dir", PathText(temp / "redo-logs"), PathText(undoLogs[0])});
  EXPECT_EQ(redo.status, 0) << redo.err;
  EXPECT_EQ(Listing("dir one/sub two"), (Names{"x y"}));
}

TEST_F(CliTest, UndoNeverReplacesWhatTookTheNameBackAndSaysSoFirst) {
  Make("x%20y", "renamed");
  Make("p%20q", "also renamed");
  ASSERT_EQ(Run({"--log-dir", PathText(logs), Root()}).status, 0);
  Make("x%20y", "newcomer");  // took the old name back in the meantime
  fs::remove(root / "p q");   // and this one has gone

  const CliRun test = UndoRun({"--test"});
  EXPECT_EQ(test.status, 1);
  EXPECT_EQ(Listing(), (Names{"x y", "x%20y"}));  // --test renames nothing

  const CliRun undo = UndoRun();
  EXPECT_EQ(undo.status, 1);
  EXPECT_EQ(ReadBytes(root / "x%20y"), "newcomer");
  EXPECT_EQ(ReadBytes(root / "x y"), "renamed");
  // Which problems it met comes before the rest.
  const size_t summary = undo.out.find("Not undoable: 1 target exists, 1 source gone.\n");
  EXPECT_NE(summary, std::string::npos) << undo.out;
  EXPECT_LT(summary, undo.out.find("Error renaming: " + Root() + "x y -> x%20y\n"));
  EXPECT_NE(undo.out.find("Error renaming: " + Root() + "p q -> p%20q\n"), std::string::npos);
  EXPECT_TRUE(undo.out.ends_with("Undone: 0 of 2 renames.\n")) << undo.out;
  EXPECT_NE(undo.err.find(": target exists\n"), std::string::npos) << undo.err;
  EXPECT_NE(undo.err.find(": source gone\n"), std::string::npos) << undo.err;
  EXPECT_EQ(test.out.substr(0, summary), undo.out.substr(0, summary));
}

TEST_F(CliTest, UndoReportsWhatItCannotReadOrUse) {
  const CliRun missing = Run({"--undo", "--log-dir", PathText(logs), PathText(temp / "nothing.log")});
  EXPECT_EQ(missing.status, 1);
  // One line: the program's name, what failed and why, then what it means,
  // each sentence ended.
  EXPECT_TRUE(missing.err.starts_with("kestrin-cli: Cannot open file \"")) << missing.err;
  EXPECT_NE(missing.err.find("nothing.log\". "), std::string::npos) << missing.err;
  EXPECT_TRUE(missing.err.ends_with(". Nothing was undone.\n")) << missing.err;
  EXPECT_EQ(CountOf(missing.err, "\n"), 1) << missing.err;
  EXPECT_EQ(CountOf(missing.err, ".."), 0) << missing.err;
  EXPECT_EQ(Run({"--undo"}).status, 2);
  EXPECT_EQ(Run({"--undo", "--unicode", PathText(temp / "nothing.log")}).status, 2);
}

TEST_F(CliTest, RunLogThatCannotBeWrittenIsAnErrorAndNothingIsRenamed) {
  Make("x%20y");
  Make("blocker");
  const CliRun run = Run({"--log-dir", At("blocker/logs"), Root()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("kestrin-cli: Cannot create file \"" + At("blocker/logs")), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing was renamed"), std::string::npos) << run.err;
  EXPECT_EQ(Listing(), (Names{"blocker", "x%20y"}));
}

#ifndef _WIN32
TEST_F(CliTest, CLocaleLogNamesNonAsciiFilesExactly) {
  Make("caf\xC3\xA9%20x");
  Make("\xE4\xB8\xAD%20y");
  const char *old = std::getenv("LC_ALL");
  const std::string saved = old ? old : "";
  setenv("LC_ALL", "C", 1);
  const CliRun run = Run({"--unicode", "--log-dir", PathText(logs), Root()});
  if (old) setenv("LC_ALL", saved.c_str(), 1);
  else unsetenv("LC_ALL");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string log = LogFile();
  EXPECT_NE(log.find("Renamed: " + Root() + "caf\xC3\xA9%20x -> caf\xC3\xA9 x\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Renamed: " + Root() + "\xE4\xB8\xAD%20y -> \xE4\xB8\xAD y\r\n"), std::string::npos) << log;
  EXPECT_EQ(UndoRun().status, 0);
  EXPECT_EQ(Listing(), (Names{"caf\xC3\xA9%20x", "\xE4\xB8\xAD%20y"}));
}

TEST_F(CliTest, RunKilledPartWayHasLoggedEveryRenameAndUndoRestoresThem) {
  MakeManyEntries();
  const Names before = Snapshot();
  int out = -1;
  const pid_t pid = Start({"--log-dir", logs.string(), Root()}, out);
  EXPECT_EQ(ReadLine(out).rfind("Renamed: ", 0), 0u);
  kill(pid, SIGKILL);  // while it writes into the full pipe: no handler, no save step
  EXPECT_EQ(ExitStatus(pid), -1);
  close(out);

  const int renamed = RenamedOnDisk();
  EXPECT_GT(renamed, 0);
  EXPECT_LT(renamed, kManyEntries);
  // A rename's line goes to the file just before the rename: killed between
  // the two, the log holds one line more than was renamed, never one less.
  const std::string log = ReadBytes(LogPath());
  const int lines = CountOf(log, "Renamed: ");
  EXPECT_TRUE(lines == renamed || lines == renamed + 1) << lines << " lines, " << renamed << " renamed";
  EXPECT_TRUE(log.ends_with("\r\n"));
  for (const std::string &name : Listing()) {
    if (name.find('%') == std::string::npos) {
      EXPECT_NE(log.find(" -> " + name + "\r\n"), std::string::npos) << name;
    }
  }

  // A line more than was renamed is a rename never carried out: the tree
  // is back all the same, and the exit status says so.
  const CliRun undo = UndoRun();
  EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
  EXPECT_EQ(CountOf(undo.out, "Never carried out: "), lines - renamed) << undo.out;
  EXPECT_EQ(RenamedOnDisk(), 0);
  EXPECT_EQ(Snapshot(), before);
}

// As an ordinary user, a folder without read permission is said on
// standard error with its reason, the rest of the tree is still done, and
// the exit status is 1, as find has it.
TEST_F(CliTest, FolderThatCannotBeReadIsAnErrorAndTheWalkGoesOn) {
  if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root and setpriv";
  Make("locked/in%20side");
  Make("open%20dir/x%20y");
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(temp))
    ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(temp.c_str(), 65534, 65534), 0);
  fs::permissions(root / "locked", fs::perms::owner_write | fs::perms::owner_exec);
  const CliRun run = Run({"--reuid=65534", "--regid=65534", "--clear-groups", KESTRIN_CLI_PATH, "--log-dir",
                          PathText(logs), Root()},
                         "/usr/bin/setpriv");
  fs::permissions(root / "locked", fs::perms::owner_all);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "kestrin-cli: cannot read folder " + At("locked/") + ": Permission denied\n");
  EXPECT_NE(run.out.find("Cannot read folder \"" + At("locked/") + "\". Permission denied\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(Listing("open dir"), (Names{"x y"}));
  EXPECT_EQ(Listing("locked"), (Names{"in%20side"}));
}

// Two runs that build on each other (a%2520b -> a%20b -> a b): their logs are
// taken back newest run first, by the start time their names carry and by
// the names their lines share, whatever the file times or the order given.
// Logs that nothing orders are said before anything is renamed.
TEST_F(CliTest, UndoOrdersRunLogsByTheirRunsNotByFileTimesOrArguments) {
  Make("a%2520b", "chain");
  ASSERT_EQ(Run({"--log-dir", PathText(logs), Root()}).status, 0);
  std::vector<fs::path> made;
  for (const auto &entry : fs::directory_iterator(logs)) made.push_back(entry.path());
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(Run({"--log-dir", PathText(logs), Root()}).status, 0);
  for (const auto &entry : fs::directory_iterator(logs))
    if (entry.path() != made[0]) made.push_back(entry.path());
  ASSERT_EQ(made.size(), 2u);
  ASSERT_EQ(Listing(), (Names{"a b"}));
  ASSERT_NE(ReadBytes(made[0]).find("a%2520b -> a%20b"), std::string::npos);

  // Copied with their times turned round: the first run's file the newest.
  struct OrderCase {
    const char *name;
    std::string first, second;  // the copies' names
  };
  const OrderCase cases[] = {
      {"dated names", made[0].filename().string(), made[1].filename().string()},
      {"undated names, the lines decide", "early.log", "late.log"},
  };
  for (const OrderCase &c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path copies = temp / "copies";
    fs::remove_all(copies);
    fs::create_directories(copies);
    fs::copy_file(made[0], copies / c.first);
    fs::copy_file(made[1], copies / c.second);
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(copies / c.first, now);
    fs::last_write_time(copies / c.second, now - std::chrono::hours(1));
    const CliRun undo = Run({"--undo", "--log-dir", PathText(temp / "undo-logs"), PathText(copies / c.first),
                             PathText(copies / c.second)});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.err, "");
    EXPECT_NE(undo.out.find("  " + PathText(copies / c.second) + " (1 renames)\n  " + PathText(copies / c.first)),
              std::string::npos)
        << undo.out;
    EXPECT_EQ(Listing(), (Names{"a%2520b"}));
    EXPECT_EQ(ReadBytes(root / "a%2520b"), "chain");
    // Back to where the runs left it, for the next case.
    std::vector<fs::path> undoLogs;
    for (const auto &entry : fs::directory_iterator(temp / "undo-logs")) undoLogs.push_back(entry.path());
    ASSERT_EQ(undoLogs.size(), 1u);
    ASSERT_EQ(Run({"--undo", "--log-dir", PathText(temp / "redo-logs"), PathText(undoLogs[0])}).status, 0);
    fs::remove_all(temp / "undo-logs");
    ASSERT_EQ(Listing(), (Names{"a b"}));
  }

  // Two runs that share no name, in files whose names carry no time.
  Make("p%20q", "unrelated");
  ASSERT_EQ(Run({"--log-dir", PathText(temp / "third"), Root()}).status, 0);
  const fs::path unrelated = temp / "copies" / "other.log";
  for (const auto &entry : fs::directory_iterator(temp / "third")) fs::copy_file(entry.path(), unrelated);
  const CliRun undo = Run({"--undo", "--log-dir", PathText(temp / "undo-logs"), PathText(temp / "copies" / "late.log"),
                           PathText(unrelated)});
  EXPECT_EQ(undo.status, 1);
  EXPECT_EQ(undo.out, "");
  EXPECT_NE(undo.err.find("cannot be ordered"), std::string::npos) << undo.err;
  EXPECT_TRUE(undo.err.ends_with(". Nothing was undone.\n")) << undo.err;
  EXPECT_EQ(Listing(), (Names{"a b", "p q"}));
}

TEST_F(CliTest, UndoOfAFileThatIsNoRunLogSaysSo) {
  const fs::path notes = temp / "notes.txt";
  std::ofstream(notes, std::ios::binary) << "buy milk\nRenamed in my head: a -> b\n";
  const CliRun undo = Run({"--undo", "--log-dir", PathText(logs), PathText(notes)});
  EXPECT_EQ(undo.status, 1);
  EXPECT_EQ(undo.err, "kestrin-cli: " + PathText(notes) + " is not a run log. Nothing was undone.\n");
  EXPECT_EQ(undo.out, "");
  // A run that found nothing leaves an empty log: that one is a run log.
  ASSERT_EQ(Run({"--log-dir", PathText(logs), Root()}).status, 0);
  const CliRun empty = UndoRun();
  EXPECT_EQ(empty.status, 0) << empty.err;
}

// A last line without its line end was cut short: what it names may be
// another file altogether ("x" of "x y"), which is never touched.
TEST_F(CliTest, UndoNeverActsOnACutLastLine) {
  Make("x%20y", "renamed");
  Make("a%20b", "renamed too");
  ASSERT_EQ(Run({"--log-dir", PathText(logs), Root()}).status, 0);
  const std::string log = ReadBytes(LogPath());
  const std::string last = "Renamed: " + Root() + "x%20y -> x y\r\n";
  ASSERT_TRUE(log.ends_with(last)) << log;  // the walk's order: x%20y comes last
  std::ofstream(LogPath(), std::ios::binary | std::ios::trunc) << log.substr(0, log.size() - 4);
  Make("x", "precious");

  const CliRun undo = UndoRun();
  EXPECT_EQ(undo.status, 1);
  EXPECT_NE(undo.out.find("Not undoable: 1 cut line.\n"), std::string::npos) << undo.out;
  EXPECT_NE(undo.err.find("cannot undo line 2 of " + LogPath() + ": cut line\n"), std::string::npos) << undo.err;
  EXPECT_EQ(ReadBytes(root / "x"), "precious");
  EXPECT_EQ(ReadBytes(root / "x y"), "renamed");
  EXPECT_EQ(ReadBytes(root / "a%20b"), "renamed too");  // the whole line before it is undone
}

// A program killed at a chosen system call: strace stops it there with
// SIGKILL, before the call is made. Skipped where strace cannot trace.
class KilledCliTest : public CliTest {
 protected:
  // Runs the program under strace, killed at the when-th call of syscall.
  CliRun RunKilledAt(const std::string &syscall, int when, std::vector<std::string> args) {
    return RunInjected(syscall, "signal=KILL:when=" + std::to_string(when), std::move(args));
  }
  // Runs the program under strace, with what strace's inject= takes for the
  // syscall ("error=EIO:when=1", ...).
  CliRun RunInjected(const std::string &syscall, const std::string &injection, std::vector<std::string> args) {
    std::vector<std::string> straced = {"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall, "-e",
                                        "inject=" + syscall + ":" + injection, KESTRIN_CLI_PATH};
    straced.insert(straced.end(), args.begin(), args.end());
    return Run(straced, "/usr/bin/strace");
  }
  void SetUp() override {
    if (!fs::exists("/usr/bin/strace")) GTEST_SKIP() << "no strace";
    const CliRun probe = Run({"-qq", "-o", "/dev/null", "/bin/true"}, "/usr/bin/strace");
    if (probe.status != 0) GTEST_SKIP() << "strace cannot trace here: " << probe.err;
  }
  std::vector<fs::path> LogsIn(const fs::path &folder) const {
    std::vector<fs::path> files;
    if (fs::exists(folder))
      for (const auto &entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    return files;
  }
};

// The log folder is synced once the new log file is in it: when that fails,
// the file may not survive a power cut, which is said, and nothing renamed.
TEST_F(KilledCliTest, FailedSyncOfTheLogFolderIsAnErrorAndNothingIsRenamed) {
  Make("x%20y");
  const CliRun run = RunInjected("fsync", "error=EIO:when=1", {"--log-dir", PathText(logs), Root()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Cannot sync folder \"" + PathText(logs) + "\". Input/output error"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("nothing was renamed"), std::string::npos) << run.err;
  EXPECT_EQ(Listing(), (Names{"x%20y"}));
  EXPECT_TRUE(LogsIn(logs).empty());
}

// A run, or an undo, killed at its Nth log write or rename has logged every
// rename it made; undoing its log brings back the tree it started from, and
// says that the line it had written last was never carried out.
TEST_F(KilledCliTest, AKilledRunOrUndoCanItselfBeUndoneCompletely) {
  struct Case {
    bool killUndo;  // else the run is killed
    const char *syscall;
    int when;
    int neverCarriedOut;  // lines of the killed program's log not carried out
  };
  const Case cases[] = {
      {false, "renameat2", 3, 1},  // the 3rd line is on disk, its rename is not
      {true, "renameat2", 2, 1},
      {true, "pwrite64", 2, 0},    // the 2nd line never written: its rename never made
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.killUndo ? "undo" : "run") + " killed at " + c.syscall + " " +
                 std::to_string(c.when));
    for (const fs::path &folder : {root, logs, temp / "undo-logs", temp / "undo-undo-logs"}) fs::remove_all(folder);
    fs::create_directories(root);
    for (int i = 1; i <= 5; ++i) Make("a%20" + std::to_string(i), std::to_string(i));
    const Names original = Snapshot();
    const std::vector<std::string> runArgs = {"--log-dir", PathText(logs), Root()};
    Names started = original;  // the tree the killed program started from
    fs::path killedLog;
    if (c.killUndo) {
      ASSERT_EQ(Run(runArgs).status, 0);
      started = Snapshot();
      RunKilledAt(c.syscall, c.when, {"--undo", "--log-dir", PathText(temp / "undo-logs"), LogPath()});
      ASSERT_EQ(LogsIn(temp / "undo-logs").size(), 1u);
      killedLog = LogsIn(temp / "undo-logs")[0];
    } else {
      RunKilledAt(c.syscall, c.when, runArgs);
      killedLog = LogPath();
    }
    int left = 0;  // entries the killed program had still to rename
    for (const std::string &name : Listing()) left += (name.find("%20") != std::string::npos) != c.killUndo;
    EXPECT_GT(left, 0);  // killed part-way,
    EXPECT_LT(left, 5);  // not before it began
    const std::string text = ReadBytes(killedLog);
    EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << text;

    const CliRun undo = Run({"--undo", "--log-dir", PathText(temp / "undo-undo-logs"), PathText(killedLog)});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_EQ(CountOf(undo.out, "Never carried out: "), c.neverCarriedOut) << undo.out;
    EXPECT_EQ(Snapshot(), started);
  }
}
#endif  // !_WIN32

}  // namespace
