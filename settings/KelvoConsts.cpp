// Placeholder until the settings layer lands.
