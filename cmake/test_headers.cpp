// The translation unit that compiles the test programs' shared precompiled
// header (cmake/TestHeaders.cmake); it holds no code of its own.
