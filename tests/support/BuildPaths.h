#pragma once

// Where the build put what the tests run, and where the sources are. They live in one generated
// source of the build folder, so that no test's compile command names a folder and a clone elsewhere
// reuses what the compiler cache kept.
namespace testing_support {

extern const char* const kSourceDir;
extern const char* const kRunnerPath;
extern const char* const kLauncherScanPath;
extern const char* const kFolderSizePath;
extern const char* const kStoreSaverPath;

}  // namespace testing_support
