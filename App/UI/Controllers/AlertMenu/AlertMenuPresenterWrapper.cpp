#include "UI/Controllers/AlertMenu/AlertMenuPresenterWrapper.h"

void AlertMenuPresenterWrapper::linkController(AlertMenuViewController*) {}
