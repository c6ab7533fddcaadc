#pragma once

// The record now lives beside the panel's other view models.
#include "UI/Controllers/CentralPedalPanel/Model/CentralPedalModelData.h"
