// One small run of the whole engine on Windows, for the 32-bit build, where
// every program start costs a minute of CPU emulation under Wine.
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrin {
namespace {

using testing::PathFrom;
using testing::ReadBytes;
using testing::RecordingHost;
using testing::TempFolder;
using testing::Utf8;
using Names = std::vector<std::string>;

// Windows treats ':' as invalid in a file name, so "a%3Ab" decodes to "a:b" and its rename is
// refused. The other two entries and the folder "sub%20dir" are renamed.
TEST(WindowsSmoke, RunRenamesRefusesLogsAndUndoes) {
  TempFolder temp;
  temp.MakeFile("tree/My%20Song.mp3", "music");
  temp.MakeFile("tree/sub%20dir/x%20y");
  temp.MakeFile("tree/a%3Ab");
  RenameEngine engine(temp.folder() + u"logs");
  RecordingHost host;
  // The root ends with the delimiter, so every expected log path is the root followed directly by
  // a name.
  const std::u16string root = temp.folder() + u"tree" + platform::kPathDelimiter;
  host.folders = {root};

  const RunResult result = engine.Run(host);
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  // Four entries: three files plus the folder "sub%20dir".
  EXPECT_EQ(result.found, 4);
  EXPECT_EQ(temp.Names("tree"), (Names{"My Song.mp3", "a%3Ab", "sub dir"}));
  EXPECT_EQ(temp.Names("tree/sub dir"), (Names{"x y"}));
  const std::string log = ReadBytes(PathFrom(Utf8(engine.LogFileName())));
  EXPECT_NE(log.find("Error renaming: " + Utf8(root) + "a%3Ab -> a:b\r\n"), std::string::npos)
      << log;
  // Equal counts of '\n' and '\r' (four each, one line per entry) check that the log lines end in
  // "\r\n".
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\r'), 4);

  // Records are searched by name because their order is not fixed by the walk.
  TLogRecord record = *std::find_if(host.records.begin(), host.records.end(),
                                    [](const TLogRecord &r) { return r.NewName == u"My Song.mp3"; });
  EXPECT_EQ(engine.UndoDoThisRename(record).outcome, UndoOutcome::Renamed);
  EXPECT_EQ(ReadBytes(temp.path() / "tree" / "My%20Song.mp3"), "music");
}

}  // namespace
}  // namespace kestrin
