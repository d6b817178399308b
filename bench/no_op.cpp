// SPDX-License-Identifier: MIT
// A program that does nothing but load the shared C++ runtime (see
// CMakeLists.txt): beside bare_read, which loads the C library alone, what
// loading the runtime costs on this machine before a byte is read.
int main() { return 0; }
