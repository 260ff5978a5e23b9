// Printed answers (--verify's line) from a program that may have no console of its own.
#pragma once

namespace tervik {

// Makes stdout and stderr reach the terminal that started the program, where the system starts
// window programs without one; leaves output that was redirected (to a file, a pipe) as it is.
void use_parent_console();

}  // namespace tervik
