/*
 * Passes the arguments to ManagementProgram::run, whose result is the exit code.
 */
#include "managementprogram.h"

int main(int argc, char** argv)
{
    return ManagementProgram::run(argc, argv);
}
