#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityDataProvider.h"
