#pragma once

// The Material 3 colour roles that the views use; values live in Theme.
enum class ColorRole {
    primary,
    onPrimary,
    secondary,
    primaryContainer,
    onPrimaryContainer,
    secondaryContainer,
    onSecondaryContainer,
    surface,
    onSurface,
    onSurfaceVariant,
    outline,
    outlineVariant,
    surfaceContainerLowest,
    surfaceContainerLow,
    surfaceContainer,
    surfaceContainerHigh,
    surfaceContainerHighest,
    inverseSurface,
    inverseOnSurface,
    grey700,
    error,
    // Behind dialogs, at 32 % opacity.
    scrim,
    // The grid workspace's lines: a white veil over the surface, drawn at a low opacity.
    gridLine,
};
