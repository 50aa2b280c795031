// Anchor for the window library until its first window lands.
namespace brovan_ui_anchor { int anchor() { return 0; } }
