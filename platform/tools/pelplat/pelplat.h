// Command groups of the pelplat tool. Each takes the arguments after its own
// name (argv[0] is the group's name) and answers the exit status: 0 done,
// 1 failed (a message on stderr), 64 wrong use.
#pragma once

int pelplat_reg(int argc, char** argv);
int pelplat_strings(int argc, char** argv);
int pelplat_cp(int argc, char** argv);
int pelplat_keys(int argc, char** argv);
int pelplat_boot(int argc, char** argv);
int pelplat_version(int argc, char** argv);
int pelplat_admin(int argc, char** argv);
int pelplat_svc(int argc, char** argv);

// "pelplat: <what>: <text of the Windows error code>" on stderr; answers 1.
int pelplat_fail(const char* what, unsigned long code);
