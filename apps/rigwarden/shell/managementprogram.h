#pragma once

#include <functional>

class RezoRiza;

// Rigwarden's start-up and run: the application object, the splash, the
// resource bundles and the main window, then the event loop. main() only
// calls run(); keeping the steps here lets tests run the whole start in
// their own process. No command-line argument is read.
class ManagementProgram
{
public:
    // The event loop's exit code.
    static int run(int argc, char** argv);

    // Test seam: called with the main window once it is shown, right before
    // the event loop starts. An empty hook removes it.
    static void setWindowShownHook(std::function<void(RezoRiza&)> hook);
};
