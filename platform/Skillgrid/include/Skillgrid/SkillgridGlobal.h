// Export marker of the capability library: only what carries it is visible
// outside libSkillgrid.so (the library builds with hidden visibility).
#pragma once

#if defined(SKILLGRID_BUILDING)
#define SKILLGRID_EXPORT __attribute__((visibility("default")))
#else
#define SKILLGRID_EXPORT
#endif
