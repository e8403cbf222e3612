#pragma once

// The program's entry: one running instance per user. A second start hands its first
// argument (a project path) to the running instance, waits until it has been handled and
// ends; the first start builds the main window and runs until it is closed.

// The name both instances know each other by.
inline constexpr char16_t kSingleInstanceName[] = u"TsrykW9wmnj398rf8s8";

int Main(int argc, char** argv);
