#pragma once
// Every record the game server answers with, in one include.
#include "server/records/AccountRecords.h"
#include "server/records/AdRecords.h"
#include "server/records/MatchRecords.h"
#include "server/records/NotificationRecords.h"
#include "server/records/RecordParse.h"
#include "server/records/ReferenceRecords.h"
#include "server/records/RequestStatus.h"
#include "server/records/RewardRecords.h"
#include "server/records/SocialRecords.h"
#include "server/records/StoreRecords.h"
#include "server/records/TrickShotRecords.h"
