// The drafting commands' functions, as the command stack calls them (registered by
// DraftingCommands).
#pragma once

namespace draft {

void lineCommand();
void plineCommand();
void eraseCommand();
void moveCommand();
void listCommand();
void idCommand();
void distCommand();
void layerCommand();
void helpCommand();
void uCommand();
void undoCommand();
void redoCommand();

} // namespace draft
