#pragma once

// `Image` lives with the other graphics; this header lets widgets name it alone.
#include "engine/ui/Graphic.h"
