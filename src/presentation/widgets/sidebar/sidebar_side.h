#pragma once

// Which side of the page a sidebar stands on; it mirrors the sidebar's layout and decides which
// way a drag of its handle widens it.
enum class SidebarSide { left, right };
