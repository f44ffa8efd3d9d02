#pragma once
// Process-wide helpers shared by many parts of the program, one header for all of them: size and
// time texts, text rewriting, and the small file primitives.
#include "base/uFileIO.h"
#include "base/uFormat.h"
#include "base/uTextRewrite.h"
