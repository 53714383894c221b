// A loadable module that exports neither entry point, for the loader's error
// path.
extern "C" int velbrook_test_unrelated_function() { return 0; }
