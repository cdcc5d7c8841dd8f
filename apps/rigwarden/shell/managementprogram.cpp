#include "managementprogram.h"

#include "programsession.h"
#include "rezoriza.h"
#include "rigwardenresources.h"

int ManagementProgram::run(int argc, char** argv)
{
    ProgramSession session(argc, argv);

    // The program's own bundle holds the splash picture; the library
    // bundles wait until the splash is up.
    initRigwardenOwnResources();
    session.showSplash();
    initRigwardenLibraryResources();

    // No command-line argument is read.
    RezoRiza window(nullptr, nullptr, Qt::WindowFlags());
    return session.exec(window);
}

void ManagementProgram::setWindowShownHook(std::function<void(RezoRiza&)> hook)
{
    ProgramSession::WindowShownHook<RezoRiza>::set(std::move(hook));
}
