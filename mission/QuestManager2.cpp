#include "mission/QuestManager2.h"

QuestManager2::QuestManager2() = default;

QuestManager2::~QuestManager2() = default;
