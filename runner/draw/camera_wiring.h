#pragma once
// The cameras behind the shell's rooms (camera_hooks.h) and the device's texture tiling
// (active_camera.h), installed from camera_wiring.cpp's static initialiser. A program has them
// exactly when it links that file: naming Camera_ShellHooks links it.
struct CameraHooks;

const CameraHooks& Camera_ShellHooks();
