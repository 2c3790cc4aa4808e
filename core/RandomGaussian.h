#pragma once
// A normally distributed number (mean 0, standard deviation 1) from the effects' generator.
float RandomGaussian();
