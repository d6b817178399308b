// SPDX-License-Identifier: MIT
// A program that does nothing, linked as vorlane-report is: what any process
// on this machine costs before it reads a byte. Where the C library's own
// start-up is slow (a hypervisor that traps the CPU identification it runs),
// this shows how near to it a goal can be.
int main() { return 0; }
