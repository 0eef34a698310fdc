// Compiled with the project's warning options by the BuildOptions tests: every double step of a
// single-precision formula is written out, so each accidental one below fails the build.
#if defined(MESHER_NARROWED)
// A double constant in a single formula: the product is a double, narrowed on return.
inline float HalfPitch(float pitch) { return 0.5 * pitch; }
#elif defined(MESHER_PROMOTED)
// A single compared with a double limit, widened without a cast.
inline bool AboveLimit(float velocity, double limit) { return velocity > limit; }
#else
// The same steps written out compile.
inline float HalfPitch(float pitch) { return 0.5f * pitch; }
inline bool AboveLimit(float velocity, double limit) { return static_cast<double>(velocity) > limit; }
#endif
