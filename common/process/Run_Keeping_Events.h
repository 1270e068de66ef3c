#pragma once
// Runs a blocking piece of work on a helper thread while the calling GUI
// thread keeps its windows painted, without taking user input.
#include <functional>

// Returns when work has returned. Called from the application's main
// thread, the thread runs a local event loop that excludes user input
// (clicks and keys wait until the work is done); from any other thread,
// or without an application, work runs directly.
void Run_Keeping_Events(const std::function<void()>& work);
