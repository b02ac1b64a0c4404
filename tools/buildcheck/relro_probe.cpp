// The smallest program of the build: the host into which the load check
// loads each shared library, and the sound original from which the check's
// test makes a copy with a broken layout.
#include <cstdio>

int main(int argc, char**)
{
    std::printf("%d\n", argc);
    return 0;
}
