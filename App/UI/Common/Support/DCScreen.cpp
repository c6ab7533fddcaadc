/*
 * Holds the one shared DCScreen, created on the first call.
 */
#include "UI/Common/Support/DCScreen.h"

DCScreen& DCScreen::main()
{
    static DCScreen screen;
    return screen;
}
