#pragma once

// The test kit: what the tests, the benchmarks, vandrel-pictures and the
// Windows host checks share to drive the real plugin on the stand-in host.
// Everything is in namespace testkit. Plain structs and functions. (The
// fuzzer plays host events of its own and never a whole drill; it checks the
// HUD by the exact texts it expects, which is stricter than reading them.)
//
// Library vandrel_test_kit: no GoogleTest, no file system (the Windows cross
// builds compile it), included by this header.
//   kit/drill_run.h     ScriptedKeeper: plays a drill frame by frame, the ball
//                       flying straight, saving the shots a plan names, until
//                       the HUD says so (playUntil) or the drill completes
//                       (playToCompletion). readHud: the HUD's drawn texts as
//                       numbers (through sim/hud_text.h, the one HUD reader).
//                       startRunAndFireFirstShot: a run with a shot in flight.
//   kit/run_arrangement.h
//                       arrangeRun: the one way a test puts an engine's run
//                       into a state no host could produce.
//   kit/frame_scene.h   FrameScene: the plugin loaded and driven into one
//                       phase of the shot cycle, for one frame's entry points
//                       (benchmarks, the allocation test, the profile).
//   kit/view_shapes.h   shapeKindName: a flat shape's kind as the keeper
//                       scene's fixture spells it (its writer and its test).
//
// Library vandrel_test_kit_gtest: GoogleTest and POSIX, tests only.
//   kit/host_fixture.h  EngineTest (an engine in-process) and PluginTest (the
//                       real library through the loader); journal helpers
//                       (opNames, opsNamed, argText); PrintTo for Vector,
//                       Rotator and ShotPhase.
//   kit/program.h       runProgram: a built program (vandrel-sim,
//                       vandrel-pictures) run in a child process, with its
//                       exit code and output; freshDir, readFile, writeFile.
//   kit/trace_file.h    readTrace: a simulator trace read back line by line.
//
// Naming: the kit is namespace testkit; a test file's own helpers and tests
// are in an anonymous namespace; helpers that several files of one suite
// share are named for that suite (settings_test), as the fuzz harness's are
// (fuzzing).

#include "kit/drill_run.h"
#include "kit/frame_scene.h"
#include "kit/run_arrangement.h"
