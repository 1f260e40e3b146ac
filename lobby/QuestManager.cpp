// The quest manager's kept node; see QuestManager.h.
#include "lobby/QuestManager.h"

#include "platform/engine.h"

QuestManager* CreateQuestManager() {
  eng::Node* n = eng::Engine::get().root()->create_child("QuestManager");
  return n->add<QuestManager>();
}
