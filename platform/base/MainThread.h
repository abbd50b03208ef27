#pragma once
// BASE_ASSERT_MAIN_THREAD(): in debug builds, stops in an assertion when code
// that runs on the main thread only is called from another thread. Release
// builds check nothing, so the check may sit on paths that run every frame.

#include "base/Assert.h"
#include "base/RunLoop.h"

#ifdef NDEBUG
#define BASE_ASSERT_MAIN_THREAD() ((void)0)
#else
#define BASE_ASSERT_MAIN_THREAD()                                                 \
    BASE_ASSERT(::base::RunLoop::isMainThread(), "{} called off the main thread", \
                __PRETTY_FUNCTION__)
#endif
