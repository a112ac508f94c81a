#pragma once

// How the web views are drawn: by the program itself on the processor, or
// through the graphics card's driver.
enum class RenderingPath { Software, Hardware };
