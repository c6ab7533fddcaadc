#include "UI/Common/DCScreen.h"

DCScreen& DCScreen::main()
{
    static DCScreen screen;
    return screen;
}
