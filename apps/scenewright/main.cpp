/*
 * Hands the command line to ShowProgram::run and returns its result.
 */
#include "showprogram.h"

int main(int argc, char** argv)
{
    return ShowProgram::run(argc, argv);
}
