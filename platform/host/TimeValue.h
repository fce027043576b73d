// Host stand-in: animation time in ticks.
#pragma once

using TimeValue = int;
