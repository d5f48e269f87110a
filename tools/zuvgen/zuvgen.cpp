#include "tools/zuvgen/zuvgen.h"
