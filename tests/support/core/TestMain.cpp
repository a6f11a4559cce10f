// The main of every test program whose test classes are registered with
// ZENBAKO_TEST_MAIN, QTEST_MAIN or QTEST_GUILESS_MAIN (CoreTestSupport.h).
// A program may hold several test files; which one runs is named
//   - by the first argument: `zenbako_tests_3 tst_foo -v2 someFunction`
//     (as CTest runs it), the name taken off before Qt Test reads the rest;
//   - or by the name the program was started under: build/tests/tst_foo is
//     a link to the program that holds tst_foo.cpp;
//   - or, in a program that holds one test file, by nothing.
// One run is one test class in a process of its own, as with a program
// per file.
//
// An object of its own in the support library: only programs that register
// a test take it, and its main, from the library.

#include "CoreTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct RegisteredTest {
    std::string name;
    TestRun run;
};

// Filled while the program's static objects are made, before main: a
// function's static, so it exists before the first registration.
std::vector<RegisteredTest> &registeredTests()
{
    static std::vector<RegisteredTest> tests;
    return tests;
}

// "tst_foo" of ".../tests/tst_foo.cpp" or of "build/tests/tst_foo".
std::string baseName(const char *path)
{
    std::string name(path);
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

const RegisteredTest *testNamed(const std::string &name)
{
    for (const RegisteredTest &test : registeredTests()) {
        if (test.name == name)
            return &test;
    }
    return nullptr;
}

} // namespace

TestRegistration::TestRegistration(const char *file, TestRun run)
{
    registeredTests().push_back({baseName(file), run});
}

int main(int argc, char *argv[])
{
    std::vector<char *> args(argv, argv + argc);
    const RegisteredTest *test = nullptr;
    if (argc > 1 && (test = testNamed(argv[1])))
        args.erase(args.begin() + 1);
    if (!test && argc > 0)
        test = testNamed(baseName(argv[0]));
    if (!test && registeredTests().size() == 1)
        test = &registeredTests().front();
    if (!test) {
        std::fprintf(stderr, "Usage: %s TEST [Qt Test arguments]\nTests in this program:\n",
                     argc > 0 ? argv[0] : "tests");
        for (const RegisteredTest &t : registeredTests())
            std::fprintf(stderr, "  %s\n", t.name.c_str());
        return 2;
    }
    int count = int(args.size());
    args.push_back(nullptr);
    return test->run(count, args.data());
}
