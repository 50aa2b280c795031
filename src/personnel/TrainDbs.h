#pragma once
// Training: organisations, courses and participations.

#include "personnel/Training.h"
