#pragma once
// Registers the content types with the scene-file registries: the asset
// types (ball, avatar and arena catalogues, lighting settings) and the
// components of arena scenes and of the main configuration template.
// Idempotent; the loaders call it before they read content.
void RegisterContentTypes();
