#pragma once
// Registers the ball physics' scene components with the scene-file reader,
// so arena and template files can carry them: the surface, area and
// friction markers, rest glue, timed removal, props, shadows, terrain
// colliders, the ball template's settings and its plain render state.
// Safe to call more than once.
void RegisterPhysicsTypes();
