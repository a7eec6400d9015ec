/*
 * Checks how run-log file names are built and how a TextLog is written to disk. DatedLogFileName
 * joins a prefix, a folder and a formatted moment and passes the result through SanitizeFileName,
 * and NumberedLogFileName adds a counter for a name that is already taken. The TextLog tests cover
 * the bytes written (UTF-8, CR LF line ends, a byte-order mark on Windows only), saves that
 * overwrite and saves that must create a new file, and the error text returned on failure.
 * SaveToFile reports success as an empty optional and SaveToNewFile as false, so EXPECT_FALSE
 * marks a save that worked.
 */
#include <gtest/gtest.h>

#include <clocale>
#ifdef _WIN32
#include <windows.h>
#endif

#include "log/log_file_name.h"
#include "log/text_log.h"
#include "platform/file_system.h"
#include "test_support.h"

namespace kestrin {
namespace {

using testing::PathFrom;
using testing::ReadBytes;
using testing::TempFolder;
using testing::Utf16;
using testing::Utf8;

TEST(SanitizeFileName, ReplacesTheNineCharacters) {
  EXPECT_EQ(SanitizeFileName(u"a*b<c>d\"e\\f/g:h|i?j"), u"a_b_c_d_e_f_g_h_i_j");
  EXPECT_EQ(SanitizeFileName(u"2010.07.22. 7.19.55"), u"2010.07.22. 7.19.55");
}

TEST(DatedLogFileName, JoinsDateAndTimeAndSanitizes) {
  // std::tm counts years from 1900 and months from zero, so 110 and 6 give July 2010.
  std::tm moment{};
  moment.tm_year = 110;
  moment.tm_mon = 6;
  moment.tm_mday = 22;
  moment.tm_hour = 7;
  moment.tm_min = 19;
  moment.tm_sec = 55;
#ifdef _WIN32
  // The Windows date and time pictures, as a user sets them.
  EXPECT_EQ(DatedLogFileName(u"Process ", u"C:\\logs\\", moment, u"yyyy.MM.dd.", u"H:mm:ss"),
            u"C:\\logs\\Process 2010.07.22.7_19_55.log");
  // This folder lacks its trailing separator and one is added. The date "7/22/2010" and the time
  // "7:19:55 AM" are joined with nothing between them, and every '/' and ':' becomes '_', which
  // gives "7_22_20107_19_55 AM".
  EXPECT_EQ(DatedLogFileName(u"Process ", u"C:\\logs", moment, u"M/d/yyyy", u"h:mm:ss tt"),
            u"C:\\logs\\Process 7_22_20107_19_55 AM.log");
#else
  // This branch takes strftime patterns, and the expected name shows the %-H form giving the hour
  // as 7 rather than 07.
  EXPECT_EQ(DatedLogFileName(u"Process ", u"/logs/", moment, "%Y.%m.%d.", "%-H:%M:%S"),
            u"/logs/Process 2010.07.22.7_19_55.log");
  EXPECT_EQ(DatedLogFileName(u"Process ", u"/logs", moment, "%-m/%-d/%Y", "%-I:%M:%S %p"),
            u"/logs/Process 7_22_20107_19_55 AM.log");
#endif
  // The current locale's formats give a name in the folder too.
  const std::u16string now = DatedLogFileName(u"Process ", u"/logs/");
  // Without a moment or pictures, the current time and locale formats are used, so only the prefix
  // and the absence of ':' can be checked.
  EXPECT_EQ(now.rfind(u"/logs/Process ", 0), 0u);
  EXPECT_EQ(now.find(u':'), std::u16string::npos);
}

TEST(NumberedLogFileName, PutsTheNumberBeforeTheExtension) {
  // The counter goes in as " (n)" just before ".log", whatever its number of digits: 2 gives "(2)"
  // and 12 gives "(12)".
  EXPECT_EQ(NumberedLogFileName(u"/logs/Process 2010.07.22.7_19_55.log", 2),
            u"/logs/Process 2010.07.22.7_19_55 (2).log");
  EXPECT_EQ(NumberedLogFileName(u"/logs/Process x.log", 12), u"/logs/Process x (12).log");
}

class TextLogSave : public ::testing::Test {
 protected:
  // Several tests change the process-wide locale with setlocale, and resetting it to "C" keeps
  // later tests from running under it.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
  TempFolder temp;
};

#ifdef _WIN32
TEST_F(TextLogSave, WritesCrLfInUtf8AfterItsByteOrderMark) {
  TextLog log;
  log.Add(u"Found: C:\\x\\My%20Song.mp3 -> My Song.mp3");
  // The expected bytes are the byte-order mark followed by each line's UTF-8 encoding and CR LF.
  log.Add(u"caf\u00E9 \u20AC \u4E2D \U0001F3B5");
  const std::u16string path = temp.folder() + u"utf8.log";
  EXPECT_FALSE(log.SaveToFile(path));
  // Every name exactly, whatever the ANSI code page could hold.
  EXPECT_EQ(ReadBytes(PathFrom(Utf8(path))),
            "\xEF\xBB\xBF" "Found: C:\\x\\My%20Song.mp3 -> My Song.mp3\r\n"
            "caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x8E\xB5\r\n");
}
#else
TEST_F(TextLogSave, WritesEachNamesOwnBytesWithCrLfWithoutBomInAnyLocale) {
  TextLog log;
  log.Add(u"Found: /x/My%20Song.mp3 -> My Song.mp3");
  // FromNativeName maps a lone byte 0xE9 to the unit \xDCE9, so saving must write that same single
  // byte back.
  log.Add(u"caf\u00E9 \U0001F3B5 raw\xDCE9");
  // The C locale (cron, env -i) holds no letter beyond ASCII, but the log
  // still names the files exactly: UTF-8 names as UTF-8, and the bytes of a
  // name that was not UTF-8 as they were.
  for (const char *locale : {"C.UTF-8", "C", "POSIX"}) {
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
    // The same path is used each round, so each save overwrites the last and the comparison sees
    // only this locale's output.
    const std::u16string path = temp.folder() + u"run.log";
    EXPECT_FALSE(log.SaveToFile(path));
    EXPECT_EQ(ReadBytes(Utf8(path)),
              "Found: /x/My%20Song.mp3 -> My Song.mp3\r\ncaf\xC3\xA9 \xF0\x9F\x8E\xB5 raw\xE9\r\n")
        << locale;
  }
}
#endif

TEST_F(TextLogSave, EmptyLogGivesEmptyFileAndOverwrites) {
  const std::u16string path = temp.folder() + u"run.log";
  temp.MakeFile("run.log", "old content that is longer");
  // A TextLog with no lines still cuts away the longer old content, and the file ends up holding
  // only kLogFileStart.
  EXPECT_FALSE(TextLog().SaveToFile(path));
  EXPECT_EQ(ReadBytes(Utf8(path)), kLogFileStart);
}

TEST_F(TextLogSave, ControlCharactersAreWrittenVisiblyOnTheirLine) {
  TextLog log;
  log.Add(u"Error renaming: /x/a%0Ab -> a\nb");
  // std::u16string(1, u'\0') is needed because a literal concatenated here would end at the NUL.
  log.Add(u"cr\r nul" + std::u16string(1, u'\0') + u" del\x7F c1\x85");
#ifndef _WIN32
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
#endif
  // A line holding a control character is written with "Inexact: " in front. LF, CR, NUL and DEL
  // become the symbols U+240A, U+240D, U+2400 and U+2421, and the C1 character 0x85 becomes
  // "<U+0085>".
  EXPECT_FALSE(log.SaveToFile(temp.folder() + u"run.log"));
  // Such a line is marked: it cannot name its files exactly.
  EXPECT_EQ(ReadBytes(temp.path() / "run.log"),
            std::string(kLogFileStart) +
                "Inexact: Error renaming: /x/a%0Ab -> a\u240Ab\r\nInexact: cr\u240D nul\u2400 del\u2421 c1<U+0085>\r\n");
  EXPECT_EQ(log.Lines()[0], u"Error renaming: /x/a%0Ab -> a\nb");  // kept as it is in memory
}

TEST_F(TextLogSave, NewFileNeverReplacesAnExistingOne) {
  TextLog log;
  log.Add(u"this run");
  temp.MakeFile("run.log", "another run\r\n");
  bool alreadyExists = false;
  // SaveToNewFile returns true when it did not write, alreadyExists says the name was taken, and
  // the old file keeps its bytes.
  EXPECT_TRUE(log.SaveToNewFile(temp.folder() + u"run.log", alreadyExists));
  EXPECT_TRUE(alreadyExists);
  EXPECT_EQ(ReadBytes(temp.path() / "run.log"), "another run\r\n");
  EXPECT_FALSE(log.SaveToNewFile(temp.folder() + u"new.log", alreadyExists));
  EXPECT_FALSE(alreadyExists);
  EXPECT_EQ(ReadBytes(temp.path() / "new.log"), std::string(kLogFileStart) + "this run\r\n");
  // A missing folder also fails, but with alreadyExists false, so a caller can tell a taken name
  // from any other failure.
  EXPECT_TRUE(log.SaveToNewFile(temp.folder() + u"missing/new.log", alreadyExists));
  EXPECT_FALSE(alreadyExists);
}

TEST_F(TextLogSave, FailureNamesTheFile) {
  const std::u16string path = temp.folder() + u"missing/run.log";
  const std::optional<std::u16string> error = TextLog().SaveToFile(path);
  ASSERT_TRUE(error);
#ifdef _WIN32
  EXPECT_EQ(*error, u"Cannot create file \"" + path + u"\". " +
                        platform::ErrorText(ERROR_PATH_NOT_FOUND));
  // The system's text stands on one line: no line break left at its end.
  const std::u16string reason = platform::ErrorText(ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(reason.find_first_of(u"\r\n"), std::u16string::npos);
#else
  EXPECT_EQ(Utf8(*error), "Cannot create file \"" + Utf8(path) + "\". No such file or directory");
#endif
  // An empty path fails too and yields a message rather than an empty optional.
  EXPECT_TRUE(TextLog().SaveToFile(u""));
}

}  // namespace
}  // namespace kestrin
