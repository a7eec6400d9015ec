// SondralDefs in a real client program. The same tests are built three
// ways, each program in a folder of its own so that the system's library
// search finds what the case needs beside it:
//   BINDING_COMPLETE         the real library
//   BINDING_NO_LIBRARY       no library anywhere on the search path (or only
//                            under the unversioned development name)
//   BINDING_MISSING=<name>   a build of the library without that export
#include "SondralDefs.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#define STRINGIFY2(x) #x
#define STRINGIFY(x) STRINGIFY2(x)

// Calls check(name, bound) for every export variable.
template <class Check>
void ForEachExport(Check check) {
#define SONDRAL_EXPORT(ordinal, name) check(#name, SondralDefs::name != nullptr);
#include "sondral_export_list.h"
#undef SONDRAL_EXPORT
}

#if defined(BINDING_COMPLETE)

TEST(BindingComplete, EveryExportIsBoundAtStart) {
  EXPECT_TRUE(SondralDefs::SondralLoaded);
  EXPECT_NE(SondralDefs::SondralModule, nullptr);
  int bound = 0;
  ForEachExport([&](const char *name, bool isBound) {
    EXPECT_TRUE(isBound) << name;
    bound += isBound;
  });
  EXPECT_EQ(bound, 60);
}

TEST(BindingComplete, CallsReachTheLibrary) {
  ASSERT_TRUE(SondralDefs::SondralLoaded);
  SondralHandle tag = SondralDefs::ID3v1_Create();
  ASSERT_NE(tag, nullptr);
  SondralDefs::ID3v1_SetTitle(tag, "Through the binding");
  EXPECT_STREQ(SondralDefs::ID3v1_GetTitle(tag), "Through the binding");
  EXPECT_STREQ(SondralDefs::ID3v1_GenreByte2Text(18), "Blues");
  EXPECT_EQ(SondralDefs::ID3v1_Free(tag), 1);
}

TEST(BindingComplete, LoadKeepsTheClientsFloatingPointModeAndErrorMode) {
  ASSERT_TRUE(SondralDefs::SondralUnload());
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
#ifdef _WIN32
  const UINT mode = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX;
  SetErrorMode(mode);
#endif
  bool loaded = SondralDefs::SondralLoad();
  int rounding = std::fegetround();
  std::fesetround(FE_TONEAREST);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(SondralDefs::SondralLoaded);
  EXPECT_EQ(rounding, FE_UPWARD);
#ifdef _WIN32
  EXPECT_EQ(SetErrorMode(0), mode);
#endif
}

// Last in this file: one process under Wine runs every test in order.
TEST(BindingComplete, UnloadReleasesOnce) {
  EXPECT_TRUE(SondralDefs::SondralUnload());
  EXPECT_FALSE(SondralDefs::SondralLoaded);
  EXPECT_EQ(SondralDefs::SondralModule, nullptr);
  EXPECT_FALSE(SondralDefs::SondralUnload());
}

#elif defined(BINDING_NO_LIBRARY)

TEST(BindingNoLibrary, NothingIsBound) {
  EXPECT_FALSE(SondralDefs::SondralLoaded);
  EXPECT_EQ(SondralDefs::SondralModule, nullptr);
  ForEachExport([](const char *name, bool isBound) { EXPECT_FALSE(isBound) << name; });
  EXPECT_FALSE(SondralDefs::SondralUnload());
  EXPECT_FALSE(SondralDefs::SondralLoad());
  EXPECT_FALSE(SondralDefs::SondralLoaded);
}

#elif defined(BINDING_MISSING)

TEST(BindingMissingExport, LibraryStaysLoadedButUnusable) {
  const char *missing = STRINGIFY(BINDING_MISSING);
  EXPECT_FALSE(SondralDefs::SondralLoaded);
  EXPECT_NE(SondralDefs::SondralModule, nullptr);
  int bound = 0;
  ForEachExport([&](const char *name, bool isBound) {
    EXPECT_EQ(isBound, std::strcmp(name, missing) != 0) << name;
    bound += isBound;
  });
  EXPECT_EQ(bound, 59);
  EXPECT_TRUE(SondralDefs::SondralUnload());
  EXPECT_EQ(SondralDefs::SondralModule, nullptr);
  EXPECT_FALSE(SondralDefs::SondralUnload());
}

#else
#error "choose a binding case"
#endif

}  // namespace
