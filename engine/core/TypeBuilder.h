#pragma once
// For registration code only: the registerType functions of components.
#include "engine/core/Registry.h"
