// Kind 100 over two steps: three frames, f = 0, 0.5 and 1, each from a
// temporary instance (id 0).
// expect: transition 0 1 8x8 at 0 by 0
// expect: transition 0 1 8x8 at 0.50 by 0
// expect: transition 0 1 8x8 at 1 by 0
// Kind 101 over one step fails in both of its frames.
// expect: broken at 0
// expect: broken at 1
// expect error: ERROR in transition function trans_broken
// Kind 50 was never defined.
// expect error: Transition Function does not exist.
