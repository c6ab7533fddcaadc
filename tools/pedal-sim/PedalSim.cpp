namespace PedalSim {}
