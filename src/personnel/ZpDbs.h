#pragma once
// Recruitment: positions and applications.

#include "personnel/Recruitment.h"
