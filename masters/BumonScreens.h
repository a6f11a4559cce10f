#pragma once
// Registers the department and diet-kind screens ("FormBumon", "FormSyokusyu").
void registerBumonScreens();
