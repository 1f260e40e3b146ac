// Hooks between the node tree and the engine that game code never calls:
// deferred freeing of destroyed nodes, and the engine's scheduler and tweens
// when an engine exists (a node may outlive it at shutdown).
#pragma once

namespace eng {

class Node;
class Scheduler;
class Tweens;

namespace detail {

// A destroyed node still in a parent's child list, freed at the end of the frame.
void defer_free(Node* n);
// A destroyed node's memory is going now: forget any pending free of it.
void node_freed(Node* n);
// The engine's scheduler and tweens, or null before the first engine / after shutdown.
Scheduler* engine_scheduler();
Tweens* engine_tweens();
// Something in the tree changed (creation, destruction, moves, activity).
void note_tree_changed();
// Counts those changes, so a frame can tell that nothing was switched off under it.
unsigned long tree_epoch();

}  // namespace detail
}  // namespace eng
