#pragma once

#include <functional>

class DaroRaredodu;

// Scenewright's start-up and run: the application object, the resource
// bundles, the splash, the command line, the screen-colour model and the main
// window, then the event loop. main() only calls run(); keeping the steps
// here lets tests run the whole start in their own process.
class ShowProgram
{
public:
    // The event loop's exit code. The command line's help and errors end the
    // process inside, as the command-line parser does.
    static int run(int argc, char** argv);

    // Test seam: called with the main window once it is shown, right before
    // the event loop starts. An empty hook removes it.
    static void setWindowShownHook(std::function<void(DaroRaredodu&)> hook);
};
