/*
 * These tests check that the version helpers read the project version and the "Kestrin"
 * description from the running test program itself. For files that carry no version data, the
 * helpers return "unknown version" and the bare file name instead. Those files are a text file, a
 * four-byte stub starting with the ELF magic number, a path that does not exist, and /bin/true
 * where the system has it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "HelperCorvantis.h"
#include "TempFolder.h"

namespace {

TEST(HelperCorvantisTest, ProgramCarriesItsDescriptionAndVersion) {
  const QString program = QCoreApplication::applicationFilePath();
  EXPECT_EQ(GetFileVersionString(program), QStringLiteral(KESTRIN_PROJECT_VERSION));
  EXPECT_EQ(GetFileDescription(program), QStringLiteral("Kestrin"));
}

TEST(HelperCorvantisTest, FileWithoutVersionResourceGivesTheDefaults) {
  TTempFolder temp;
  QStringList files = {temp.MakeFile(QStringLiteral("notes.txt"), "no version here"),
                       temp.MakeFile(QStringLiteral("short.bin"), "\x7F" "ELF"),
                       temp.Path() + QStringLiteral("missing.exe")};
  if (QFileInfo::exists(QStringLiteral("/bin/true"))) files << QStringLiteral("/bin/true");  // an ELF without one
  for (const QString &file : files) {
    EXPECT_EQ(GetFileVersionString(file), QStringLiteral("unknown version")) << file.toStdString();
    EXPECT_EQ(GetFileDescription(file), QFileInfo(file).fileName()) << file.toStdString();
  }
}

}  // namespace
